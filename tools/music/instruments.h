// The synthesised instruments and their numbers in the module.
#pragma once
#include <vector>

#include "module.h"

namespace music {

// Instrument numbers as the patterns name them (1-based).
enum Voice : uint8_t {
  kStrings = 1,   // warm ensemble pad, looped
  kMusicBox,      // plucked comb tine, decays away
  kBell,          // tuned chime with inharmonic partials
  kHorn,          // brassy lead, looped
  kFlute,         // soft lead with breath, looped
  kKeys,          // plucked chord tone with a held tail
  kBass,          // plucked bass with a held tail
  kKick,          // pitched-down sine thump
  kSnare,         // tone and noise
  kHat,           // metallic noise
  kSleighBells,   // a shake of small jingles
  kCymbal,        // crash whose wash loops, faded by volume slides
  kWind,          // band of noise, looped, for the snowfall
  kVoiceCount = kWind,
};

// All instruments, instrument n at index n - 1.
std::vector<Instrument> MakeInstruments();

// The playback rate of note C-4 for a tone whose waveform repeats every
// `samplesPerCycle` samples, so that C-4 sounds at middle C (as a standard
// sample at 8363 Hz with 32 samples to the cycle does). For 32 times a power of
// two the player's periods come out as exact as its own table.
uint32_t C2SpeedFor(int samplesPerCycle);

// The bass sample sounds an octave below the note written for it, so that its
// playback rate fits 16 bits with 256 samples to the cycle.
constexpr int kBassWrittenAbove = 12;

}  // namespace music
