// The video's sound from the machine's 45454 Hz to 48000 Hz: fed in pieces of
// any size, it comes out exactly as long as the input at the new rate, and a
// tone keeps its pitch and loudness.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/exports/sound_resampler.h"

namespace host {
namespace {

TEST(SoundResampler, PiecesOfAnySizeGiveTheExactLengthAndTheSameTone) {
  constexpr int kIn = 45454, kOut = 48000, kFrames = 45454 * 2 + 17;
  std::vector<int16_t> tone(size_t(kFrames) * 2);
  for (int i = 0; i < kFrames; ++i) {
    tone[2 * size_t(i)] = tone[2 * size_t(i) + 1] = int16_t(10000 * std::sin(2 * M_PI * 1000.0 * i / kIn));
  }
  SoundResampler resampler(kIn, kOut, 2);
  std::vector<int16_t> out;
  for (int at = 0, piece = 1; at < kFrames; at += piece, piece = piece * 3 % 4001 + 1) {
    const int frames = std::min(piece, kFrames - at);
    resampler.Convert(tone.data() + 2 * size_t(at), frames, out);
  }
  resampler.Finish(out);
  const int64_t expected = (int64_t(kFrames) * kOut + kIn / 2) / kIn;
  ASSERT_EQ(int64_t(out.size()), expected * 2);
  // Away from the ends, the tone at the new rate: 1000 Hz, amplitude 10000.
  double error = 0;
  for (int64_t i = 1000; i < expected - 1000; ++i) {
    const double wanted = 10000 * std::sin(2 * M_PI * 1000.0 * double(i) / kOut);
    error = std::max(error, std::abs(out[2 * size_t(i)] - wanted));
  }
  EXPECT_LT(error, 30.0);
}

}  // namespace
}  // namespace host
