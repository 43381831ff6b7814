// The arrangement: which channel plays what, and the three stretches of the
// song that the show's scenes follow.
#pragma once
#include "score.h"

namespace music {

// Channels, each heard on one side only; what should stand in the middle
// (the bass, the kick) is doubled on both.
enum Channel : int {
  kLead = 0,        // L: the tune
  kDescant = 1,     // R: counter-melody, doubling, sparkle
  kChordLow = 2,    // L: chord voices
  kChordMid = 3,    // R
  kChordHigh = 4,   // L
  kBassRight = 5,   // R: the bass, doubled so that it sits in the middle
  kBassLeft = 6,    // L
  kKickLeft = 7,    // L: the kick, doubled
  kKickRight = 8,   // R
  kKit = 9,         // L: hats and snare, wind
  kJingles = 10,    // R: sleigh bells, chimes
  kColour = 11,     // R: crash, wind, chimes
  kChannelCount = 12,
};

constexpr bool SoundsLeft(int channel) {
  return channel == kLead || channel == kChordLow || channel == kChordHigh || channel == kBassLeft ||
         channel == kKickLeft || channel == kKit;
}

// Orders 0-3: the snowfall, quiet, in 3/4.
Section ComposeSnowfall();
// Orders 4-14: the sleigh ride, in 4/4.
Section ComposeSleighRide();
// Orders 15-25: the tree, in 3/4, and the coda.
Section ComposeTree();

}  // namespace music
