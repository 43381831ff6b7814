// The in-memory module the loader leaves behind: module-wide values, the order
// list, the pattern table and the unpacked pattern cells. The instrument
// records are in instrument.h, the channel records in channel.h.
#pragma once
#include <array>
#include <cstdint>

#include "player/player.h"
#include "s3m/s3m_layout.h"

namespace player {

using s3m::kOrderEnd;
using s3m::kOrderSkip;
using s3m::kRowsPerPattern;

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

// The cell of row r and channel c of an unpacked pattern is cell number
// r x ChannelCount + c (PatternCell, player.h).
constexpr int kCellBytes = 5;
constexpr PatternCell kEmptyCell = {s3m::kNoNote, 0x00, s3m::kNoVolume, s3m::kNoCommand, 0x00};
constexpr uint16_t kBytesPerChannel = kRowsPerPattern * kCellBytes;   // 320

// True from the end of a successful LoadModule to FreeModule.
inline bool ModuleLoaded = false;

}  // namespace player
