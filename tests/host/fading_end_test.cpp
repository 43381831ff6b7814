// The sound on its way to the outputs: unchanged without an end, however it
// comes; faded out over the frames before an end, whether the end was known
// ahead or came while those frames were held; silent after it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/run/fading_end.h"

namespace host {
namespace {

constexpr int kFade = 10;

struct Collected {
  std::vector<int16_t> samples;   // interleaved, as handed on
  FadingEnd fading{[this](const int16_t* s, int frames) { samples.insert(samples.end(), s, s + frames * 2); }, kFade};
};

// Frames whose left sample counts them and whose right is its negative.
std::vector<int16_t> Counting(int first, int frames) {
  std::vector<int16_t> samples;
  for (int i = first; i < first + frames; ++i) {
    samples.push_back(int16_t(i));
    samples.push_back(int16_t(-i));
  }
  return samples;
}

void PushCounting(Collected& c, int first, int frames) {
  const std::vector<int16_t> samples = Counting(first, frames);
  c.fading.Push(samples.data(), frames);
}

TEST(FadingEnd, WithoutAnEndTheSoundPassesUnchangedHeldBackByTheFade) {
  for (const int chunk : {1, 7, kFade, 256}) {
    SCOPED_TRACE(chunk);
    Collected c;
    for (int first = 0; first < 1000; first += chunk) PushCounting(c, first, chunk);
    const int pushed = (999 / chunk + 1) * chunk;
    EXPECT_EQ(c.samples.size(), size_t(pushed - kFade) * 2) << "the fade's length is held back";
    c.fading.Flush();
    EXPECT_EQ(c.samples, Counting(0, pushed));
  }
}

TEST(FadingEnd, FadesOutOverTheFramesBeforeTheEndAndIsSilentAfterIt) {
  constexpr int kEnd = 500;
  // The end known from the start (--until), or decided once its frame had
  // come, the frames before it still held (a signal, the window closed).
  for (const bool ahead : {true, false}) {
    SCOPED_TRACE(ahead ? "known ahead" : "decided at its frame");
    Collected c;
    if (ahead) c.fading.EndAt(kEnd);
    for (int first = 0; first < kEnd; first += 50) PushCounting(c, first, 50);
    if (!ahead) c.fading.EndAt(kEnd);
    PushCounting(c, kEnd, 100);
    c.fading.Flush();
    ASSERT_EQ(c.samples.size(), 600u * 2);
    for (int f = 0; f < 600; ++f) {
      const float gain = f < kEnd - kFade ? 1.0f : f < kEnd ? float(kEnd - f) / kFade : 0.0f;
      const int16_t left = int16_t(std::lrint(float(f) * gain));
      ASSERT_EQ(c.samples[size_t(f) * 2], left) << "frame " << f;
      ASSERT_EQ(c.samples[size_t(f) * 2 + 1], -left) << "frame " << f;
    }
  }
}

TEST(FadingEnd, AnEndTooLateForAWholeFadeFadesFromTheNextFrameAndTheEarliestEndCounts) {
  Collected c;
  PushCounting(c, 0, 100);   // frames 0..89 are handed on
  c.fading.EndAt(95);
  c.fading.EndAt(300);
  PushCounting(c, 100, 50);
  c.fading.Flush();
  ASSERT_EQ(c.samples.size(), 150u * 2);
  EXPECT_EQ(c.samples[89 * 2], 89) << "what was handed on stays";
  for (int f = 90; f < 150; ++f) {
    const int16_t left = f < 100 ? int16_t(std::lrint(float(f) * float(100 - f) / kFade)) : 0;
    EXPECT_EQ(c.samples[size_t(f) * 2], left) << "frame " << f;
  }
}

TEST(FadingEnd, FramesCountAsTheMachinePlaysThem) {
  EXPECT_EQ(SoundFrameAt(0), 0);
  EXPECT_EQ(SoundFrameAt(30 * pc::kSecond), 30 * int64_t(pc::kAudioRate));
  EXPECT_EQ(SoundFrameAt(pc::kSecond / pc::kAudioRate), 0) << "frame 1 starts a little after";
  EXPECT_EQ(SoundFrameAt(1'000'000 * pc::kSecond + pc::kSecond / 2), 1'000'000 * int64_t(pc::kAudioRate) + pc::kAudioRate / 2);
  EXPECT_EQ(kEndFadeFrames, 454) << "about 10 ms";
}

}  // namespace
}  // namespace host
