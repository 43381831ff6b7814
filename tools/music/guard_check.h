// Whether the player's mixer can read past a sample's guard area. It tests a
// sample's end only once per mixing chunk, and a chunk runs up to a whole
// tick, so within one tick no sounding pitch may move through more sample
// bytes than the guard area behind every sample holds; beyond it lies memory
// that has nothing to do with the sample, and the sound would depend on it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "module.h"
#include "timeline.h"

namespace music {

// How a channel reaches the pitch that runs too far.
enum class PitchSource { kNote, kVibrato, kArpeggio, kSlide };

struct GuardOverrun {
  int instrument;        // 1-based
  uint8_t note;          // the note played (octave << 4 | semitone)
  PitchSource source;
  uint32_t period;       // the highest pitch reached, as a player period
  int tempo;             // tempo in force at the worst place
  double bytesPerTick;   // sample bytes one tick of that pitch moves through
  int order, row, channel;  // the first place where that much is reached
};

// The sample bytes one tick moves through at a period; the mixing rate only
// sets how finely the same music time is cut.
double BytesPerTick(uint32_t period, int framesPerTick, double mixRate = kMixRate);

// Every instrument, note and way of reaching a pitch that moves through more
// than the guard area in one tick, each once with its worst case, in the
// order the song first reaches them.
std::vector<GuardOverrun> FindGuardOverruns(const Module& module);

// One line for a report, such as "instrument 5, note E-6 (vibrato, period 167):
// 1831 bytes per tick at tempo 117, order 22 row 5 channel 1".
std::string Describe(const GuardOverrun& overrun);

}  // namespace music
