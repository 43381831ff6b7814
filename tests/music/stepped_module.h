// The committed module stepped by the show's own sequencer, read back from
// its per-tick dump.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace music_test {

struct TickLine {
  const std::string& text;   // the dump's whole line, for the columns after the sixth
  unsigned tick = 0;
  unsigned order = 0;        // OrderPosition after the tick
  bool firstOfTick = false;  // a tick has a line for each channel
  uint64_t startFrame = 0;   // frames played before the tick
  unsigned frames = 0;       // how long the tick lasts: the frames column of the tick before it
};

// Boots a machine on the music folder, loads the committed module with the
// show's loader (into EMS or not) and steps its song at the composer's mixing
// rate, looping off, until it ends, handing `line` every line of the dump.
// Returns whether the song stopped by itself.
bool StepCommittedModule(bool ems, const std::function<void(const TickLine&)>& line);

}  // namespace music_test
