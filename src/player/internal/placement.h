// Where patterns and samples go: EMS pages while they last, DOS blocks
// otherwise; the guard area behind every sample; the EMS handles' names; and
// the release of everything a module holds.
#pragma once
#include <cstdint>

#include "ems/ems.h"
#include "pc/memory.h"
#include "player/internal/instrument.h"
#include "player/internal/module.h"

namespace player {

constexpr uint32_t kGuardBytes = 1024;
constexpr uint32_t kMaxPlayableBytes = 64511;   // + the guard area fits one 64 KB segment
constexpr uint8_t kSignedSilence = 0x00;
constexpr uint8_t kUnsignedSilence = 0x80;

inline bool UseEms = false;                     // patterns and samples may go to EMS
inline uint16_t PatternHandle = ems::kNoHandle; // pages of unpacked patterns
inline uint16_t MapSaveHandle = ems::kNoHandle; // one page, for the sound interrupt's map save
inline bool PatternHandleAllocated = false;     // the two handles above exist
inline uint16_t SampleHandle = ems::kNoHandle;  // pages of samples
inline bool SampleHandleAllocated = false;
inline uint8_t PatternsPerPage = 0;             // 16384 div PatternBytes

// The placement's state at player start, and at the start of every load.
void ResetPlacement();
// UseEms := UseEms and EmsPresent and more than one free page.
void NarrowEmsUse();

// The map-save handle and the pattern pages (as many as the patterns need, or
// all that are free).
void ReservePatternPages();
// Chooses the place of the next pattern (the current EMS slot, else a new DOS
// block of PatternBytes) and sets `ref` and `at`; false when DOS refused.
bool PlacePattern(PatternRef& ref, pc::FarPtr& at);
// After an EMS pattern is written: on to the next slot, or the next page.
void AdvancePatternSlot(PatternRef ref);

// 16 KB pages a sample of `playable` bytes fills with its guard area.
uint16_t SamplePages(uint32_t playable);
// The sample pages for every sampled instrument's data, or all that are free.
void ReserveSamplePages();
// Chooses the place of a sample (EMS pages when enough are left, else a DOS
// block of playable + 1024 bytes), maps EMS pages into the frame, and sets
// `where` and `at`; false when DOS refused.
bool PlaceSample(uint32_t playable, SampleSegmentWord& where, pc::FarPtr& at);
// Fills the 1024 bytes behind the playable part: the loop again and again, or
// the silence of the sample format. A loop needs loopBegin < playable.
void BuildGuardArea(pc::FarPtr sample, uint32_t playable, bool looped, uint32_t loopBegin,
                    bool signedSamples);

// "Pattern", "saveMAP" and "Samples" for the handles that exist (set handle
// name); `nameBuffer` is 8 bytes of memory the names are passed through.
void NameEmsHandles(pc::FarPtr nameBuffer);

// Gives back every DOS block and EMS handle of the module (or of a load that
// failed) and clears the pattern table and the instrument records' places.
void ReleaseModuleMemory();

}  // namespace player
