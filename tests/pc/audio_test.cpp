// The sound stream and the speaker's tone.
#include <gtest/gtest.h>

#include <vector>

#include "pc/audio.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/ports.h"
#include "support/test_host.h"

namespace {

// Runs the machine on a host that keeps its sound as interleaved 16-bit stereo, lets machine time
// pass with Delay, and checks the frames produced. FramesAt links the two: it turns a time into a
// frame number, rounded down, so a test can tell which frames lie before and after a port write or
// a source's removal. Its product is taken in 128 bits so that it cannot overflow.
// RenderSoundToNow has to come before the sound is read, or the last stretch may be absent.
int64_t FramesAt(pc::Time t) { return int64_t((__extension__(__int128) t) * pc::kAudioRate / pc::kSecond); }

// Rising zero crossings of the left channel in [first, last).
int RisingEdges(const std::vector<int16_t>& s, size_t first, size_t last) {
  int edges = 0;
  // A wave crosses upwards once a period, so the edges in one second equal its frequency; constant
  // silence counts none.
  for (size_t i = first + 1; i < last; ++i) edges += s[2 * (i - 1)] <= 0 && s[2 * i] > 0;
  return edges;
}

TEST(Speaker, SoundsCounter2sSquareWaveOnlyWhileBothBitsAreOn) {
  struct Case {
    uint8_t bits;
    int hertz;
  };
  for (Case c : {Case{0x03, 1220}, Case{0x03, 440}, Case{0x01, 0}, Case{0x02, 0}, Case{0x00, 0}}) {
    support::TestHost host;
    host.keepSound = true;
    pc::Boot(pc::Config{}, &host);
    // 440 Hz gives 2711. A case that expects silence still runs the counter at 1000 Hz, so the
    // bits alone keep it quiet.
    uint16_t divisor = uint16_t(1193180 / (c.hertz ? c.hertz : 1000));
    // B6h sets counter 2 to a square wave loaded low byte first, which fixes the order of the next
    // two writes.
    pc::Out(0x43, 0xB6);
    pc::Out(0x42, uint8_t(divisor));
    pc::Out(0x42, uint8_t(divisor >> 8));
    pc::Out(0x61, uint8_t(pc::In(0x61) | c.bits));
    size_t on = size_t(FramesAt(pc::Now()));
    pc::Delay(pc::kSecond);
    pc::Out(0x61, uint8_t(pc::In(0x61) & ~0x03));
    size_t off = size_t(FramesAt(pc::Now()));
    pc::Delay(100 * pc::kMillisecond);
    pc::RenderSoundToNow();
    ASSERT_EQ(host.sound.size(), size_t(2 * FramesAt(pc::Now())));
    EXPECT_NEAR(RisingEdges(host.sound, on, off), c.hertz, 1) << int(c.bits);
    int16_t loudest = 0;
    for (size_t i = on; i < off; ++i) loudest = std::max<int16_t>(loudest, host.sound[2 * i]);
    if (c.hertz) {
      EXPECT_GT(loudest, 2000);
      EXPECT_LT(loudest, 16000) << "a moderate level";
    }
    for (size_t i = 2 * off; i < host.sound.size(); ++i) ASSERT_EQ(host.sound[i], 0) << "silent after";
  }
}

TEST(Audio, SourcesMixFrameExactlyAndClampInsteadOfWrapping) {
  support::TestHost host;
  host.keepSound = true;
  pc::Boot(pc::Config{}, &host);
  auto loud = [](int32_t* mix, int frames, int64_t first) {
    // The sign follows the absolute frame number, so the wave is the same however the machine
    // divides its blocks.
    for (int i = 0; i < 2 * frames; ++i) mix[i] += (first + i / 2) % 2 ? 30000 : -30000;
  };
  int a = pc::AddSoundSource(loud);
  pc::AddSoundSource(loud);
  pc::Delay(123 * pc::kMillisecond);
  pc::RemoveSoundSource(a);
  pc::Delay(10 * pc::kMillisecond);
  pc::RenderSoundToNow();
  size_t frames = host.sound.size() / 2;
  EXPECT_EQ(int64_t(frames), FramesAt(pc::Now()));
  size_t removedAt = size_t(FramesAt(123 * pc::kMillisecond));
  // Two sources add up to -60000 in frame 0 and 60000 in frame 1; wrapped to 16 bits these would
  // read 5536 and -5536.
  EXPECT_EQ(host.sound[0], -32768);
  EXPECT_EQ(host.sound[3], 32767);
  // From the very frame of the removal a single source is left, whose 30000 fits without clamping.
  EXPECT_EQ(host.sound[2 * removedAt + 1], removedAt % 2 ? 30000 : -30000);
}

}  // namespace
