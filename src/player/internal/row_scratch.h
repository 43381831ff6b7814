// What PlayRow and the effect handlers share while one row is played: the
// song-position marks the row's commands leave, and the cell being applied.
#pragma once
#include <array>
#include <cstdint>

#include "player/internal/channel.h"

namespace player {

// Command numbers x 2, as TickEffect holds them.
constexpr uint16_t Command(char letter) { return uint16_t((letter - 'A' + 1) * 2); }
constexpr uint16_t kNoCommand = 0;
constexpr uint16_t kLastCommand = Command('V');   // 44: W to Z are no command
constexpr int kHandlerCount = kLastCommand / 2 + 1;

struct RowScratch {
  bool jumpPending = false;                  // a position jump (B) was given
  uint8_t jumpOrder = 0;                     // its order position
  bool breakPending = false;                 // a pattern break (C) was given
  uint8_t breakRow = 0;                      // its row, 0..63
  bool loopPending = false;                  // a pattern loop (SBx) goes back
  bool globalVolumePending = false;          // a global volume (V) was given
  uint8_t newGlobalVolume = 0;               // its value, 0..64
  bool repeatRow = false;                    // a pattern delay's repetition: no cell is read
  // The channel being played:
  bool portaNoRestart = false;               // the cell's note must not restart the sample
  uint16_t savedPeriod = 0;                  // Period before tone portamento's note
  uint32_t savedStep = 0;                    // Step before it
  bool arpeggioGiven = false;                // J carried its own parameter
  uint16_t previousEffect = 0;               // the channel's TickEffect of the previous row
  uint8_t savedDelayParam = 0;               // LastParam when SE was read
  bool channelDone = false;                  // a note delay holds the cell back
  uint8_t cellNote = 0;                      // the cell's note, kNoNote when none
  uint8_t cellInstrument = 0;                // the cell's instrument, 0 none
  uint8_t cellVolume = 0;                    // the cell's volume, kNoVolume when none
};
inline RowScratch Scratch;

using RowStartHandler = void (*)(ChannelRecord& channel, uint8_t info);
using ChannelHandler = void (*)(ChannelRecord& channel);

// Indexed by TickEffect / 2.
extern const std::array<RowStartHandler, kHandlerCount> kRowStartHandlers;
extern const std::array<ChannelHandler, kHandlerCount> kRowEndHandlers;
extern const std::array<ChannelHandler, kHandlerCount> kTickHandlers;

// Sets Position to where a note starts (StartOffset, or the loop when the
// offset lies at or past the end); false when there is nothing to play.
bool PlaceAtStartOffset(ChannelRecord& channel);
// Applies a held or a row's cell instrument: instruments beyond the table are ignored.
bool InstrumentUsable(uint8_t number);

}  // namespace player
