// The module as the tool builds it: header values, order list, instruments
// with their sample data, and unpacked patterns, in the shape an S3M file holds.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "s3m/s3m_layout.h"

namespace music {

using s3m::kChannelUnused;
using s3m::kNoNote;
using s3m::kNoteCut;
using s3m::kNoVolume;
using s3m::kOrderEnd;
using s3m::kOrderSkip;
using s3m::kRowsPerPattern;
constexpr int kMaxChannels = s3m::kChannelSlots;
// Sample data that a player can place in one real-mode segment beside its guard area.
constexpr uint32_t kMaxPlayableBytes = 64511;

struct Cell {
  uint8_t note = kNoNote;      // high nibble octave, low nibble semitone; FEh cut, FFh none
  uint8_t instrument = 0;      // 0 = none, else 1-based instrument number
  uint8_t volume = kNoVolume;  // 0..64, FFh none
  uint8_t command = 0;         // 0 none, else 1..26 for A..Z
  uint8_t info = 0;            // the command's parameter

  bool Empty() const {
    return note == kNoNote && instrument == 0 && volume == kNoVolume && command == 0;
  }
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Pattern {
  std::array<std::array<Cell, kMaxChannels>, kRowsPerPattern> rows{};
  friend bool operator==(const Pattern&, const Pattern&) = default;
};

struct Instrument {
  std::string name;          // up to 27 characters, shown by trackers
  std::string fileName;      // up to 12 characters (DOS name)
  std::vector<int8_t> data;  // signed sample values; stored as the header's format says
  bool looped = false;
  uint32_t loopStart = 0;
  uint32_t loopEnd = 0;      // exclusive; equals data.size() for our looped samples
  uint8_t volume = 64;       // default volume 0..64
  uint32_t c2Speed = 8363;   // playback rate in Hz of note C-4
  friend bool operator==(const Instrument&, const Instrument&) = default;
};

struct Module {
  std::string title;                        // up to 27 characters
  uint16_t trackerVersion = 0x1320;
  uint16_t sampleFormat = 2;                // 1 signed, 2 unsigned bytes
  uint8_t globalVolume = 64;
  uint8_t initialSpeed = 6;
  uint8_t initialTempo = 125;
  uint8_t masterVolume = 0x80 | 48;         // bit 7 stereo, low 7 bits amplification
  std::array<uint8_t, kMaxChannels> channelSettings{};  // 0..7 left, 8..15 right, FFh unused
  bool hasPanning = true;                   // write a default-panning table
  std::array<uint8_t, kMaxChannels> panning{};          // 0..15 per channel
  std::vector<uint8_t> orders;
  std::vector<Instrument> instruments;
  std::vector<Pattern> patterns;
  friend bool operator==(const Module&, const Module&) = default;
};

// Channels walked by a player: one past the highest enabled left or right channel.
int ChannelCount(const Module& module);

}  // namespace music
