// The buffer between the machine's sound and the sound device: it waits for
// its latency before playing, resamples, fades out instead of clicking when
// the machine falls behind (counting it), and holds its latency against a
// device clock that runs a little fast or slow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/view/playback_buffer.h"

namespace host {
namespace {

constexpr int kIn = 45454, kOut = 48000, kLatency = kIn * 60 / 1000;

void PushConstant(PlaybackBuffer& buffer, int frames, int16_t value) {
  const std::vector<int16_t> samples(size_t(frames) * 2, value);
  buffer.Push(samples.data(), frames);
}

std::vector<int16_t> PullLeft(PlaybackBuffer& buffer, int frames) {
  std::vector<int16_t> out(size_t(frames) * 2);
  buffer.Pull(out.data(), frames);
  std::vector<int16_t> left;
  for (int i = 0; i < frames; ++i) left.push_back(out[size_t(i) * 2]);
  return left;
}

int LargestStep(const std::vector<int16_t>& samples, int16_t before) {
  int largest = 0;
  for (const int16_t s : samples) {
    largest = std::max(largest, std::abs(s - before));
    before = s;
  }
  return largest;
}

TEST(PlaybackBuffer, StaysSilentUntilItsLatencyIsBufferedThenFadesIn) {
  PlaybackBuffer buffer(kIn, kOut, kLatency);
  PushConstant(buffer, kLatency - 10, 8000);
  EXPECT_EQ(PullLeft(buffer, 480), std::vector<int16_t>(480, 0));
  EXPECT_EQ(buffer.Underruns(), 0u) << "filling up at the start is no underrun";
  PushConstant(buffer, 2000, 8000);
  const std::vector<int16_t> out = PullLeft(buffer, 480);
  EXPECT_LT(LargestStep(out, 0), 100) << "no click when the sound starts";
  EXPECT_EQ(out.back(), 8000);
}

TEST(PlaybackBuffer, AnUnderrunFadesOutIsCountedAndRecovers) {
  PlaybackBuffer buffer(kIn, kOut, kLatency);
  PushConstant(buffer, kLatency + 500, 12000);
  std::vector<int16_t> out = PullLeft(buffer, kLatency);   // drains to the last few frames
  out = PullLeft(buffer, 2000);                           // and runs dry
  EXPECT_LT(LargestStep(out, 12000), 100) << "a fade, not a click";
  EXPECT_EQ(out.back(), 0);
  EXPECT_EQ(buffer.Underruns(), 1u);
  PullLeft(buffer, 2000);
  EXPECT_EQ(buffer.Underruns(), 1u) << "one dry spell is one underrun";

  PushConstant(buffer, kLatency * 2, -12000);
  out = PullLeft(buffer, 2000);
  EXPECT_LT(LargestStep(out, 0), 100) << "a fade back in";
  EXPECT_EQ(out.back(), -12000);
  PullLeft(buffer, kLatency * 3);
  EXPECT_EQ(buffer.Underruns(), 2u);
}

TEST(PlaybackBuffer, RunningDryInSilenceIsNoUnderrun) {
  PlaybackBuffer buffer(kIn, kOut, kLatency);
  PushConstant(buffer, kLatency + 500, 0);   // the machine's silence before the music
  PullLeft(buffer, kLatency * 2);
  EXPECT_EQ(buffer.Underruns(), 0u) << "nothing was cut off";
  PushConstant(buffer, kLatency + 500, 9000);
  PullLeft(buffer, kLatency * 2);
  EXPECT_EQ(buffer.Underruns(), 1u) << "the sound was";
}

TEST(PlaybackBuffer, KeepsItsLatencyWhenTheClocksDisagree) {
  for (const double drift : {1.003, 0.997}) {
    PlaybackBuffer buffer(kIn, kOut, kLatency);
    double made = 0;
    int64_t pushed = 0;
    int lowest = 1 << 30, highest = 0;
    for (int block = 0; block < 3000; ++block) {   // 30 s in 10 ms blocks
      made += kIn * drift / 100.0;
      PushConstant(buffer, int(int64_t(made) - pushed), 1000);
      pushed = int64_t(made);
      PullLeft(buffer, kOut / 100);
      if (block > 1000) {
        lowest = std::min(lowest, buffer.Buffered());
        highest = std::max(highest, buffer.Buffered());
      }
    }
    EXPECT_EQ(buffer.Underruns(), 0u) << drift;
    EXPECT_GT(lowest, kLatency / 2) << drift;
    EXPECT_LT(highest, kLatency * 3 / 2) << drift;
  }
}

}  // namespace
}  // namespace host
