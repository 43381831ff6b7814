// The placement rules for patterns and samples, and their release.
#include "player/internal/placement.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "pc/cpu.h"
#include "player/internal/dos_memory.h"
#include "rt/runtime.h"

namespace player {
namespace {

constexpr uint32_t kPageBytes = 16384;

// The state of one load's placement.
uint8_t patternPage = 0;          // current pattern page in PatternHandle
uint8_t patternSlot = 0;          // next slot in that page
// May be fewer than the module needs; the patterns left over then go to DOS memory.
uint16_t patternPages = 0;        // pages allocated to PatternHandle
uint16_t samplePages = 0;         // pages allocated to SampleHandle
uint16_t nextSamplePage = 0;      // first sample page not used yet

void MapOrComplain(uint16_t handle, uint16_t logical, uint8_t physical) {
  if (!ems::EmsMapPage(handle, logical, physical)) rt::Write("<EMS-ERROR>");
}

// Once the last page is full, patternSlot stays equal to PatternsPerPage, and that makes this
// false for the rest of the load.
bool EmsSlotLeft() {
  return UseEms && PatternHandleAllocated && patternPage < patternPages && patternSlot < PatternsPerPage;
}

// EMS function 53h, subfunction 1, takes a name of exactly 8 bytes at DS:SI. Shorter names are
// padded with zeros, and a longer one would run past the cleared field.
void NameHandle(uint16_t handle, const char* name, pc::FarPtr buffer) {
  uint8_t* bytes = pc::Ptr(buffer);
  std::memset(bytes, 0, 8);
  std::memcpy(bytes, name, std::strlen(name));
  pc::Regs r;
  r.ax = 0x5301;
  r.dx = handle;
  r.ds = buffer.segment;
  r.si = buffer.offset;
  pc::Int(0x67, r);
}

}  // namespace

// Forgets the handles without releasing them, so memory still held has to go through
// ReleaseModuleMemory first.
void ResetPlacement() {
  PatternHandle = MapSaveHandle = SampleHandle = ems::kNoHandle;
  PatternHandleAllocated = SampleHandleAllocated = false;
  PatternsPerPage = 0;
  patternPage = patternSlot = 0;
  patternPages = samplePages = nextSamplePage = 0;
}

// Two free pages are the least that helps: one goes to the interrupt's map save, and one is left
// for patterns.
void NarrowEmsUse() { UseEms = UseEms && ems::EmsPresent && ems::EmsFreePages() > 1; }

// Needs PatternBytes and PatternCount already set. The map-save page is taken first, so the free
// count below no longer includes it. With 4 channels a page holds 16384 / 1280 = 12 patterns, and
// 25 patterns need (11 + 25) / 12 = 3 pages.
void ReservePatternPages() {
  MapSaveHandle = ems::EmsAllocate(1);
  PatternsPerPage = uint8_t(kPageBytes / ModuleInfo.PatternBytes);
  uint16_t needed = uint16_t((PatternsPerPage - 1 + ModuleInfo.PatternCount) / PatternsPerPage);
  uint16_t free = ems::EmsFreePages();
  patternPages = free < needed ? free : needed;
  PatternHandle = ems::EmsAllocate(patternPages);
  PatternHandleAllocated = true;
  patternPage = 0;
  patternSlot = 0;
}

// Offers a place but does not use up the slot: until AdvancePatternSlot is called, the next call
// gives the same one. An EMS pattern is reached through window 0, so mapping another page there
// makes `at` point at other data.
bool PlacePattern(PatternRef& ref, pc::FarPtr& at) {
  if (EmsSlotLeft()) {
    ref = EmsPatternRef(patternPage, patternSlot);
    MapOrComplain(PatternHandle, patternPage, 0);
    at = pc::Far(uint16_t(ems::EmsPageFrame + patternSlot * (ModuleInfo.PatternBytes / 16)), 0);
    return true;
  }
  pc::FarPtr block{};
  if (!DosAlloc(block, ModuleInfo.PatternBytes)) return false;
  ref = block.segment;
  at = block;
  return true;
}

// A pattern in DOS memory uses no slot. On the last page the slot number is left at
// PatternsPerPage, which EmsSlotLeft reads as full.
void AdvancePatternSlot(PatternRef ref) {
  if (!PatternInEms(ref)) return;
  ++patternSlot;
  if (patternSlot == PatternsPerPage && patternPage + 1 < patternPages) {
    ++patternPage;
    patternSlot = 0;
  }
}

uint16_t SamplePages(uint32_t playable) {
  // Counted in 16 bits: a playable length past the limit is refused when its
  // sample is reached, whatever it adds here.
  uint16_t bytes = uint16_t(playable + kGuardBytes);
  // Rounds up: 16384 bytes make 1 page, 20000 make 2. A 16-bit count cannot give more than 4, the
  // number of windows in the page frame.
  return uint16_t(bytes / kPageBytes + (bytes % kPageBytes != 0 ? 1 : 0));
}

void ReserveSamplePages() {
  uint16_t free = ems::EmsFreePages();
  if (free == 0) {
    SampleHandleAllocated = false;
    return;
  }
  uint16_t needed = 0;
  for (int n = 1; n <= 99; ++n) {
    if (InstrumentType(n) == kSampledInstrument) needed = uint16_t(needed + SamplePages(PlayableLength(n)));
  }
  // With too few pages the handle takes what there is, and PlaceSample sends the samples that do
  // not fit to DOS memory.
  samplePages = free < needed ? free : needed;
  SampleHandle = ems::EmsAllocate(samplePages);
  nextSamplePage = 0;
  SampleHandleAllocated = true;
}

// A sample is never split between EMS and DOS. One that needs more pages than are left goes to DOS
// whole, and a later, shorter one may still take those pages. Its pages are mapped side by side
// from window 0, so the caller can write it as one run.
bool PlaceSample(uint32_t playable, SampleSegmentWord& where, pc::FarPtr& at) {
  uint16_t pages = SamplePages(playable);
  if (UseEms && SampleHandleAllocated && samplePages - nextSamplePage >= pages) {
    where = SampleSegmentWord(kEmsSampleBase + nextSamplePage);
    for (uint16_t j = 0; j < pages; ++j) MapOrComplain(SampleHandle, uint16_t(nextSamplePage + j), uint8_t(j));
    nextSamplePage = uint16_t(nextSamplePage + pages);
    at = pc::Far(ems::EmsPageFrame, 0);
    return true;
  }
  pc::FarPtr block{};
  if (!DosAlloc(block, playable + kGuardBytes)) return false;
  where = block.segment;
  at = block;
  return true;
}

void BuildGuardArea(pc::FarPtr sample, uint32_t playable, bool looped, uint32_t loopBegin,
                    bool signedSamples) {
  // Built aside and copied in: in expanded memory the sample runs on
  // through the frame's windows.
  std::array<uint8_t, kGuardBytes> guard;
  if (!looped) {
    guard.fill(signedSamples ? kSignedSilence : kUnsignedSilence);
  } else {
    // A looped sample must have loopBegin below `playable`: a length of 0 would divide by zero
    // below.
    const uint32_t loopLength = playable - loopBegin;
    std::vector<uint8_t> loop(std::min(loopLength, kGuardBytes));
    pc::CopyFromMemory(pc::Far(sample.segment, uint16_t(sample.offset + loopBegin)), loop);
    // Carries the loop on past its end: a loop of bytes 1 2 3 continues 1 2 3 1 2 3. For a loop
    // longer than the guard area, only its first kGuardBytes are read and the remainder never
    // wraps.
    for (uint32_t k = 0; k < kGuardBytes; ++k) guard[k] = loop[k % loopLength];
  }
  pc::CopyToMemory(pc::Far(sample.segment, uint16_t(sample.offset + playable)), guard);
}

void NameEmsHandles(pc::FarPtr nameBuffer) {
  if (!PatternHandleAllocated) return;
  NameHandle(PatternHandle, "Pattern", nameBuffer);
  NameHandle(MapSaveHandle, "saveMAP", nameBuffer);
  if (SampleHandleAllocated) NameHandle(SampleHandle, "Samples", nameBuffer);
}

// Each table word is cleared as its block goes back, and the handle flags are cleared at the end,
// so a second call finds nothing to release.
void ReleaseModuleMemory() {
  for (PatternRef& ref : PatternTable) {
    if (ref != 0 && !PatternInEms(ref)) DosFreeSegment(ref);
    ref = 0;
  }
  if (InstrumentTableSegment != 0) {
    for (int n = 1; n <= kMaxInstruments; ++n) {
      SampleSegmentWord where = InstrumentSampleSegment(n);
      if (where != 0 && !SampleInEms(where)) DosFreeSegment(where);
      SetInstrumentSampleSegment(n, 0);
      // Type 0 keeps the old record from counting as a sampled instrument.
      pc::PokeB(InstrumentSegment(n), instrument_field::kType, 0);
    }
  }
  if (PatternHandleAllocated) {
    ems::EmsRelease(MapSaveHandle);
    ems::EmsRelease(PatternHandle);
  }
  if (SampleHandleAllocated) ems::EmsRelease(SampleHandle);
  PatternHandleAllocated = false;
  SampleHandleAllocated = false;
}

}  // namespace player

