// The mixer's inner loop: one channel's sample bytes, read at its 16.16
// position and scaled through its VolumeTable row, added into a run of
// accumulator words. Per sample: one byte read, one 32-bit addition, one
// table read and one 16-bit addition; no multiplication, no clipping and no
// end-of-sample test.
#pragma once
#include <cstdint>

namespace player {

// One channel's part of a chunk.
struct MixVoice {
  const uint8_t* sample;      // sample byte 0 (x at sample + x; 64 KB readable from there)
  const uint8_t* volumeRow;   // the channel's VolumeTable row: 256 little-endian signed words
  uint32_t position;          // 16.16: high 16 bits the sample byte, low 16 bits the fraction
  uint32_t step;              // 16.16 advance per frame
};

// Adds `frames` contributions into the accumulator words (little-endian,
// 16-bit, wrapping) at `words`, every second word (stereo) or every word
// (mono), through the loop unrolled 32 times and entered from its table of
// entry points. Returns the position after the last frame.
uint32_t MixStereoFrames(const MixVoice& voice, uint8_t* words, int frames);
uint32_t MixMonoFrames(const MixVoice& voice, uint8_t* words, int frames);

// The same work as a plain loop, kept as the yardstick the unrolled loop is
// measured against.
uint32_t MixFramesPlainLoop(const MixVoice& voice, uint8_t* words, int frames, int stride);

}  // namespace player
