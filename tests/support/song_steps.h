// Steps the loaded module's song tick by tick and checks after every tick
// that the sequencer keeps inside its tables, patterns and samples.
#pragma once
#include <cstdint>
#include <string>

namespace song_steps {

// Inside the program, with a module loaded: playback's start state at 45454
// Hz with the song looping, then `ticks` ticks. Returns the first broken
// rule ("" when none), with the tick it broke on.
std::string StepWithinBounds(uint32_t ticks);

}  // namespace song_steps
