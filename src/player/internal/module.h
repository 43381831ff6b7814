// The in-memory module the loader leaves behind: module-wide values, the order
// list, the pattern table and the unpacked pattern cells. The instrument
// records are in instrument.h, the channel records in channel.h.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace player {

constexpr int kMaxOrders = 256;
constexpr int kMaxInstruments = 100;
constexpr int kMaxPatterns = 100;
constexpr int kMaxChannels = 32;
constexpr int kRowsPerPattern = 64;

constexpr uint8_t kOrderSkip = 254;          // order entry passed over
constexpr uint8_t kOrderEnd = 255;           // order entry ending the song

struct ModuleInfoRecord {
  std::string Title;                         // up to 28 characters, code page 437
  uint16_t OrderCount = 0;                   // entries of OrderList in use
  uint16_t InstrumentCount = 0;              // instrument headers in the file
  uint16_t PatternCount = 0;                 // patterns in the file
  uint8_t ChannelCount = 0;                  // channels walked by the sequencer and the mixer
  uint16_t PatternBytes = 0;                 // one unpacked pattern: ChannelCount x 320
  double TrackerVersion = 0;                 // 3.2 for a file saved by version 3.20
  bool SignedSamples = false;                // sample bytes are signed (else unsigned)
  bool AmigaLimits = false;                  // narrower period limits
  uint8_t GlobalVolume = 0;                  // 0..64
  uint8_t InitialSpeed = 0;                  // ticks per row at the start
  uint8_t InitialTempo = 0;
  uint8_t Amplification = 0;                 // 0..127, of the 8-bit output
};
inline ModuleInfoRecord ModuleInfo;

// Entry i: the pattern played at order position i, or kOrderSkip / kOrderEnd.
inline std::array<uint8_t, kMaxOrders> OrderList{};

// Where each pattern lies (PatternRef): 0 none; below C000h the segment of a
// DOS block holding it at offset 0; C000h and above in EMS, bits 0..7 the
// logical page in PatternHandle and bits 8..13 the slot in that page.
using PatternRef = uint16_t;
constexpr PatternRef kEmsPatternBase = 0xC000;
inline std::array<PatternRef, kMaxPatterns> PatternTable{};

constexpr bool PatternInEms(PatternRef ref) { return ref >= kEmsPatternBase; }
constexpr uint8_t PatternEmsPage(PatternRef ref) { return uint8_t(ref & 0xFF); }
constexpr uint8_t PatternEmsSlot(PatternRef ref) { return uint8_t((ref >> 8) & 0x3F); }
constexpr PatternRef EmsPatternRef(uint8_t page, uint8_t slot) {
  return PatternRef(kEmsPatternBase | (slot << 8) | page);
}

// One channel of one row of an unpacked pattern; the cell of row r and
// channel c is cell number r x ChannelCount + c.
struct PatternCell {
  uint8_t note;                              // FFh none, FEh cut, else octave << 4 | semitone
  uint8_t instrument;                        // 0 none
  uint8_t volume;                            // FFh none, else 0..64
  uint8_t command;                           // FFh or 0 none, else 1..26 (A..Z)
  uint8_t info;                              // the command's parameter
};
constexpr int kCellBytes = 5;
constexpr PatternCell kEmptyCell = {0xFF, 0x00, 0xFF, 0xFF, 0x00};
constexpr uint16_t kBytesPerChannel = kRowsPerPattern * kCellBytes;   // 320

// True from the end of a successful LoadModule to FreeModule.
inline bool ModuleLoaded = false;

}  // namespace player
