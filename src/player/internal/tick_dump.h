// The per-tick dump: the song stepped tick by tick, one line per tick and
// played channel, for regression checks and for reading what the player does.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace player {

// The header line, without a line end.
extern const char kTickDumpHeader[];

// Steps up to `ticks` ticks from the sequencer's present state (as
// StartSequencer leaves it) and hands over each line, without its line end:
// tick, order, row, speed, tempo, frames, channel, note, instrument, volume,
// period, step, position, active, tab-separated, in decimal. Stops after the
// tick that ends the song.
void DumpTicks(uint32_t ticks, const std::function<void(const std::string& line)>& line);

}  // namespace player
