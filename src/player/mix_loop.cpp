// The unrolled inner loop and its entry table. A chunk of F frames is F div 32
// passes through a body of 32 steps, plus one pass entered at step
// 32 - (F mod 32) when F mod 32 is not 0; every step addresses its word at a
// fixed displacement from the pass's base, so the partial pass starts with
// the base set back by the steps it skips.
#include "player/internal/mix_loop.h"

#include <array>
#include <bit>
#include <cstring>
#include <cstddef>
#include <utility>

namespace player {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the accumulator and VolumeTable words are read in place as the PC lays them out");

constexpr int kUnroll = 32;

struct Cursor {
  const uint8_t* sample;
  const uint8_t* volumeRow;
  uint32_t position;
  uint32_t step;
  uint8_t* words;
  std::ptrdiff_t base;   // frame index of step 0 of the current pass (negative for a partial first pass)
};

// The loop's values travel as plain arguments, so that they stay in registers:
// the byte stores into the accumulator could otherwise alias them.
inline void AddSample(const uint8_t* sample, const uint8_t* volumeRow, uint32_t step, uint32_t& position,
                      uint8_t* word) {
  const uint8_t b = sample[position >> 16];
  position += step;
  int16_t contribution;
  std::memcpy(&contribution, volumeRow + 2 * std::size_t(b), 2);
  uint16_t sum;
  std::memcpy(&sum, word, 2);
  sum = uint16_t(sum + contribution);
  std::memcpy(word, &sum, 2);
}

// Steps kFirst .. 31 of one pass, then the base moves on a whole pass.
template <int kStride, int kFirst>
void MixPass(Cursor& c) {
  const uint8_t* const sample = c.sample;
  const uint8_t* const volumeRow = c.volumeRow;
  const uint32_t step = c.step;
  uint8_t* const words = c.words;
  const std::ptrdiff_t base = c.base;
  uint32_t position = c.position;
#pragma GCC unroll 32
  for (std::ptrdiff_t i = kFirst; i < kUnroll; ++i) {
    AddSample(sample, volumeRow, step, position, words + 2 * (base + i) * kStride);
  }
  c.position = position;
  c.base += kUnroll;
}

using PassEntry = void (*)(Cursor&);

template <int kStride>
constexpr std::array<PassEntry, kUnroll> kEntries = []<std::size_t... K>(std::index_sequence<K...>) {
  return std::array<PassEntry, kUnroll>{&MixPass<kStride, int(K)>...};
}(std::make_index_sequence<kUnroll>{});

template <int kStride>
uint32_t MixFrames(const MixVoice& voice, uint8_t* words, int frames) {
  Cursor c{voice.sample, voice.volumeRow, voice.position, voice.step, words, 0};
  if (frames <= 0) return c.position;
  const int partial = frames % kUnroll;
  if (partial != 0) {
    const int entry = kUnroll - partial;
    c.base = -entry;
    kEntries<kStride>[entry](c);
  }
  for (int pass = frames / kUnroll; pass > 0; --pass) MixPass<kStride, 0>(c);
  return c.position;
}

}  // namespace

uint32_t MixStereoFrames(const MixVoice& voice, uint8_t* words, int frames) {
  return MixFrames<2>(voice, words, frames);
}

uint32_t MixMonoFrames(const MixVoice& voice, uint8_t* words, int frames) {
  return MixFrames<1>(voice, words, frames);
}

uint32_t MixFramesPlainLoop(const MixVoice& voice, uint8_t* words, int frames, int stride) {
  uint32_t position = voice.position;
  for (int f = 0; f < frames; ++f) AddSample(voice.sample, voice.volumeRow, voice.step, position, words + 2 * f * stride);
  return position;
}

}  // namespace player
