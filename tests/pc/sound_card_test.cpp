// The emulated sound card: its DSP's answers, its interrupts at the end of
// each block, and what it plays into the machine's sound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pc/audio.h"
#include "pc/cpu.h"
#include "pc/dma.h"
#include "pc/memory.h"
#include "pc/pic.h"
#include "support/card_ports.h"

namespace {

using card_test::IrqCounter;
using card_test::ReadDsp;
using card_test::ResetDsp;
using card_test::WriteDsp;
using pc::SoundCardType;

// The tests boot an emulated PC with a chosen card model and drive it through its ports as a
// driver would. The streaming tests reset the DSP, program DMA channel 1 over the ring at kRing,
// set rate and block length, and send the command that starts the transfer. Emulated time then
// passes in pc::Delay, after which they check the interrupts counted or the samples in host.sound.
// The DMA channel has to be ready before the start command, and pc::RenderSoundToNow has to run
// before the samples are read.
constexpr uint16_t kBase = 0x220;
constexpr uint32_t kRing = 0x30000;   // the DMA ring's physical address

pc::Config CardConfig(SoundCardType type) {
  pc::Config config;
  config.soundCard.type = type;
  return config;
}

// What one card model answers: the version bytes that command E1h returns, and whether a mixer
// register reads back what was written to it.
struct TypeCase {
  SoundCardType type;
  const char* name;
  uint8_t major, minor;
  bool mixer;
};

class CardTypeTest : public testing::TestWithParam<TypeCase> {};

TEST_P(CardTypeTest, AnswersItsResetLateWithAAhAndItsVersion) {
  pc::Boot(CardConfig(GetParam().type));
  pc::Out(kBase + 6, 1);
  pc::Out(kBase + 6, 0);
  pc::Time released = pc::Now();
  EXPECT_FALSE(pc::In(kBase + 0x0E) & 0x80) << "no answer at once";
  while (!(pc::In(kBase + 0x0E) & 0x80)) ASSERT_LT(pc::Now() - released, 200 * pc::kMicrosecond);
  // The clock moves on with each port read of the polling loop, so the loop itself measures the
  // delay: the answer has to come between 10 and 200 microseconds after the release.
  EXPECT_GE(pc::Now() - released, 10 * pc::kMicrosecond);
  EXPECT_EQ(pc::In(kBase + 0x0A), 0xAA);
  // Reading AAh empties the DSP's output, so bit 7 drops; a byte left here would be taken for the
  // major version below.
  EXPECT_FALSE(pc::In(kBase + 0x0E) & 0x80);

  WriteDsp(kBase, 0xE1);
  EXPECT_EQ(ReadDsp(kBase), GetParam().major);
  EXPECT_EQ(ReadDsp(kBase), GetParam().minor);

  // Base+4 selects a mixer register and base+5 holds its data. Without a mixer the 22h written
  // does not come back, so the comparison is false, as the case expects.
  pc::Out(kBase + 4, 0x0E);
  pc::Out(kBase + 5, 0x22);
  EXPECT_EQ(pc::In(kBase + 5) == 0x22, GetParam().mixer);
  EXPECT_FALSE(ResetDsp(0x240)) << "nothing answers elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Types, CardTypeTest,
                         testing::Values(TypeCase{SoundCardType::Sb1, "Sb1", 1, 5, false},
                                         TypeCase{SoundCardType::Sb2, "Sb2", 2, 1, false},
                                         TypeCase{SoundCardType::SbPro, "SbPro", 3, 2, true},
                                         TypeCase{SoundCardType::Sb16, "Sb16", 4, 5, true}),
                         [](const testing::TestParamInfo<TypeCase>& p) { return std::string(p.param.name); });

TEST(SoundCard, NoneLeavesItsPortsToTheEmptyBus) {
  pc::Boot(CardConfig(SoundCardType::None));
  EXPECT_FALSE(ResetDsp(kBase));
  EXPECT_EQ(pc::In(kBase + 0x0A), 0xFF);
}

TEST(SoundCard, TheLineStaysRaisedUntilTheDspIsAcknowledged) {
  for (bool acknowledge : {false, true}) {
    pc::Boot(CardConfig(SoundCardType::Sb2));
    IrqCounter irqs;
    irqs.Install(acknowledge);
    ASSERT_TRUE(ResetDsp(kBase));
    card_test::ProgramDma8(1, kRing, 2 * 454, true);
    // A time constant t gives 1000000 / (256 - t) Hz: 234 leaves 22, hence the rate below.
    WriteDsp(kBase, 0x40);
    WriteDsp(kBase, 234);   // 45454 Hz: a block of 454 bytes lasts 10 ms
    // The block length goes out as the length minus one, low byte first, so 454 bytes are sent as
    // 453.
    WriteDsp(kBase, 0x48);
    WriteDsp(kBase, uint8_t(453));
    WriteDsp(kBase, uint8_t(453 >> 8));
    WriteDsp(kBase, 0x1C);
    // 105 ms lies midway between the tenth and eleventh block ends, so a small start-up delay
    // cannot change the count. Unacknowledged, the line stays high, the PIC sees no new edge, and
    // the count stops at 1.
    pc::Delay(105 * pc::kMillisecond);
    EXPECT_EQ(irqs.count, acknowledge ? 10 : 1) << acknowledge;
  }
}

TEST(SoundCard, ASingleCycleInterruptsOnceAndAMaskedChannelNever) {
  for (bool masked : {false, true}) {
    pc::Boot(CardConfig(SoundCardType::Sb1));
    IrqCounter irqs;
    irqs.Install(true);
    ASSERT_TRUE(ResetDsp(kBase));
    card_test::ProgramDma8(1, kRing, 100, false);
    // Bit 2 sets the mask and the low bits name channel 1. This comes after the channel's set-up,
    // so that the set-up cannot undo it.
    if (masked) pc::Out(0x0A, 4 + 1);
    WriteDsp(kBase, 0x40);
    WriteDsp(kBase, 156);   // 10000 Hz
    WriteDsp(kBase, 0x48);
    WriteDsp(kBase, 99);
    WriteDsp(kBase, 0);
    WriteDsp(kBase, 0x91);
    pc::Delay(9 * pc::kMillisecond);
    EXPECT_EQ(irqs.count, 0) << "100 bytes take 10 ms";
    // Room for five more blocks of 10 ms, so a transfer that wrongly repeated would show in the
    // count.
    pc::Delay(50 * pc::kMillisecond);
    EXPECT_EQ(irqs.count, masked ? 0 : 1);
  }
}

// A ring of bytes that are never the silent 80h, so the start shows.
std::vector<uint8_t> KnownBytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = 12345;
  for (uint8_t& b : bytes) {
    // A fixed seed and wrapping unsigned arithmetic give the same ring on each run. The byte is
    // taken from the middle bits because the low bits of such a generator repeat quickly.
    x = x * 1103515245 + 12345;
    b = uint8_t(x >> 16);
    if (b == 0x80) b = 0x81;
  }
  return bytes;
}

struct StreamCase {
  const char* name;
  SoundCardType type;
  bool stereo;
};

class BitExactTest : public testing::TestWithParam<StreamCase> {};

// At the stream's rate every byte the card fetches comes out as one sample,
// (byte − 80h) × 256, in order, across the ring's wrap and the blocks.
TEST_P(BitExactTest, TheStreamCarriesTheRingsBytesUnchanged) {
  const StreamCase& c = GetParam();
  support::TestHost host = card_test::SoundHost();
  pc::Boot(CardConfig(c.type), &host);
  IrqCounter irqs;
  irqs.Install(true);
  const size_t ringBytes = 2 * 1000;
  std::vector<uint8_t> ring = KnownBytes(ringBytes);
  std::copy(ring.begin(), ring.end(), pc::Linear(kRing));
  ASSERT_TRUE(ResetDsp(kBase));
  // Turns the speaker on. The older cards are silent after a reset, so without it their streams
  // would come out as zeros.
  WriteDsp(kBase, 0xD1);
  card_test::ProgramDma8(1, kRing, ringBytes, true);
  const uint16_t block = 1000 - 1;
  // Both branches stop just before the two length bytes, which the shared code below sends. The
  // Sb16 takes its rate in Hz, high byte first: 45454 is B18Eh, so B1h and then 8Eh.
  if (c.type == SoundCardType::Sb16) {
    WriteDsp(kBase, 0x41);
    WriteDsp(kBase, uint8_t(45454 >> 8));
    WriteDsp(kBase, uint8_t(45454 & 0xFF));
    WriteDsp(kBase, 0xC6);
    WriteDsp(kBase, c.stereo ? 0x20 : 0x00);
  } else {
    if (c.stereo) {
      pc::Out(kBase + 4, 0x0E);
      pc::Out(kBase + 5, 0x02);
    }
    WriteDsp(kBase, 0x40);
    // In stereo the time constant counts bytes of both sides: 256 - 245 = 11 gives 90909 bytes a
    // second, or 45454 frames.
    WriteDsp(kBase, c.stereo ? 245 : 234);
    WriteDsp(kBase, 0x48);
  }
  WriteDsp(kBase, uint8_t(block));
  WriteDsp(kBase, uint8_t(block >> 8));
  // On the Sb16 the length completes command C6h and starts the transfer. The older cards only
  // stored it with 48h and need 90h to start.
  if (c.type != SoundCardType::Sb16) WriteDsp(kBase, 0x90);
  pc::Delay(200 * pc::kMillisecond);
  pc::RenderSoundToNow();

  const int channels = c.stereo ? 2 : 1;
  const size_t frames = 45454 / 5;
  // 200 ms hold 9090 frames: 9 blocks of 1000 bytes in mono, 18 in stereo, give or take the one at
  // the edge.
  EXPECT_NEAR(irqs.count, int(frames * channels / 1000), 1);
  size_t start = 0;
  while (start < host.sound.size() && host.sound[start] == 0) ++start;
  ASSERT_LT(start, size_t(2 * 100)) << "the card starts within a few frames";
  // host.sound alternates left and right, so an odd start would mean that one side began before
  // the other.
  ASSERT_EQ(start % 2, 0u);
  size_t played = (host.sound.size() - start) / 2 - 10;
  // Without this bound a recording that broke off early would pass, as the loop below would
  // compare few frames or none.
  ASSERT_GT(played, frames - 200);
  for (size_t f = 0; f < played; ++f) {
    for (int side = 0; side < 2; ++side) {
      // Mono puts byte f on both sides; stereo takes byte 2f for the left and 2f + 1 for the
      // right. Stereo frame 1000 is back at bytes 0 and 1 of the 2000-byte ring.
      uint8_t byte = ring[(f * size_t(channels) + size_t(c.stereo ? side : 0)) % ringBytes];
      ASSERT_EQ(host.sound[start + 2 * f + size_t(side)], (int(byte) - 128) * 256) << "frame " << f << " side " << side;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BitExactTest,
                         testing::Values(StreamCase{"Sb2Mono", SoundCardType::Sb2, false},
                                         StreamCase{"SbProStereo", SoundCardType::SbPro, true},
                                         StreamCase{"Sb16Mono", SoundCardType::Sb16, false},
                                         StreamCase{"Sb16Stereo", SoundCardType::Sb16, true}),
                         [](const testing::TestParamInfo<StreamCase>& p) { return std::string(p.param.name); });

// At another rate the sound is converted: a tone keeps its pitch, and once it
// has started it plays without a gap.
TEST(SoundCard, OtherRatesAreResampledWithoutGaps) {
  support::TestHost host = card_test::SoundHost();
  pc::Boot(CardConfig(SoundCardType::Sb2), &host);
  IrqCounter irqs;
  irqs.Install(true);
  const int rate = 1'000'000 / 45;   // time constant 211: 22222 Hz
  // 2222 bytes hold almost exactly 50 periods of the 500 Hz tone, so the wave runs on smoothly
  // where the ring wraps.
  const int ringBytes = rate / 10;   // 100 ms
  for (int i = 0; i < ringBytes; ++i) {
    *pc::Linear(kRing + uint32_t(i)) = uint8_t(128 + 100 * std::sin(2 * M_PI * 500 * i / rate));
  }
  ASSERT_TRUE(ResetDsp(kBase));
  WriteDsp(kBase, 0xD1);
  card_test::ProgramDma8(1, kRing, uint32_t(ringBytes), true);
  WriteDsp(kBase, 0x40);
  WriteDsp(kBase, 211);
  WriteDsp(kBase, 0x48);
  WriteDsp(kBase, uint8_t((ringBytes / 2 - 1)));
  WriteDsp(kBase, uint8_t((ringBytes / 2 - 1) >> 8));
  WriteDsp(kBase, 0x1C);
  pc::Delay(pc::kSecond);
  pc::RenderSoundToNow();
  // A block is half the ring, 1111 bytes. The twentieth ends after 22220 bytes, about 0.1 ms
  // before the second is over.
  EXPECT_EQ(irqs.count, 20);
  size_t first = 0;
  while (first < host.sound.size() && std::abs(host.sound[first]) < 1000) first += 2;
  ASSERT_LT(first, size_t(2 * 2000));
  int crossings = 0;
  int quiet = 0, longestQuiet = 0;
  for (size_t i = first + 2; i + 1 < host.sound.size(); i += 2) {
    // Counts upward zero crossings on the left side, one for each period of the tone, so their
    // number measures the pitch.
    crossings += host.sound[i - 2] < 0 && host.sound[i] >= 0;
    // The tone peaks near 25600 and moves about 1770 a frame as it crosses zero, so it leaves this
    // narrow band at once; a longer quiet run is a gap.
    quiet = std::abs(host.sound[i]) < 100 ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  EXPECT_NEAR(crossings, double(500 * (host.sound.size() - first) / 2 / 45454), 3);
  EXPECT_LT(longestQuiet, 5) << "no gap";
}

TEST(SoundCard, TheSpeakerGatesTheOlderCardsOnly) {
  for (SoundCardType type : {SoundCardType::SbPro, SoundCardType::Sb16}) {
    support::TestHost host = card_test::SoundHost();
    pc::Boot(CardConfig(type), &host);
    IrqCounter irqs;
    irqs.Install(true);
    // A constant level makes the loudest sample known wherever playback begins: (C0h - 80h) × 256
    // = 16384.
    std::fill_n(pc::Linear(kRing), 1000, uint8_t(0xC0));
    ASSERT_TRUE(ResetDsp(kBase));   // the speaker is off after a reset
    card_test::ProgramDma8(1, kRing, 1000, true);
    WriteDsp(kBase, 0x40);
    WriteDsp(kBase, 234);
    WriteDsp(kBase, 0x48);
    WriteDsp(kBase, uint8_t(499));
    WriteDsp(kBase, uint8_t(499 >> 8));
    WriteDsp(kBase, 0x90);
    pc::Delay(50 * pc::kMillisecond);
    pc::RenderSoundToNow();
    int16_t loudest = *std::max_element(host.sound.begin(), host.sound.end());
    EXPECT_EQ(loudest, type == SoundCardType::Sb16 ? 0x40 * 256 : 0) << int(type);
    // Blocks of 500 bytes last 11 ms, so four end within the 50 ms, whether or not the speaker
    // lets them be heard.
    EXPECT_GT(irqs.count, 3) << "the transfer runs all the same";
  }
}

// A driver that takes an older card for a 16-series one sends it commands it
// does not know: each is one byte, the next byte a command again, and nothing
// of them plays or changes the rate.
TEST(SoundCard, TheOlderCardsIgnoreTheSixteenSeriesCommands) {
  struct Older {
    SoundCardType type;
    uint8_t major;
  };
  for (Older card : {Older{SoundCardType::Sb1, 1}, Older{SoundCardType::Sb2, 2}, Older{SoundCardType::SbPro, 3}}) {
    for (uint8_t command : {uint8_t(0x41), uint8_t(0xB6), uint8_t(0xC6)}) {
      SCOPED_TRACE(testing::Message() << "card " << int(card.type) << ", command " << std::hex << int(command));
      pc::Boot(CardConfig(card.type));
      IrqCounter irqs;
      irqs.Install(true);
      ASSERT_TRUE(ResetDsp(kBase));
      card_test::ProgramDma8(1, kRing, 1000, true);
      WriteDsp(kBase, 0x40);
      WriteDsp(kBase, 206);   // 20000 Hz
      WriteDsp(kBase, 0x48);
      WriteDsp(kBase, 99);    // blocks of 100 bytes
      WriteDsp(kBase, 0);
      WriteDsp(kBase, command);
      // If the card took this byte as a parameter of the command before it, no version would be
      // answered.
      WriteDsp(kBase, 0xE1);
      EXPECT_EQ(ReadDsp(kBase), card.major) << "the byte after it is a command";
      // Takes the minor version out of the DSP's output.
      ReadDsp(kBase);
      pc::Delay(20 * pc::kMillisecond);
      EXPECT_EQ(irqs.count, 0) << "nothing plays";
      // The count is one less than the bytes left, so 999 of a 1000-byte ring means that not one
      // byte was fetched.
      EXPECT_EQ(pc::DmaChannel(1).currentCount, 999);
      WriteDsp(kBase, 0x1C);
      pc::Delay(50 * pc::kMillisecond);
      // 20000 Hz plays 100 bytes in 5 ms, so ten blocks fit in 50 ms; a rate changed by the
      // ignored command would shift the count.
      EXPECT_NEAR(irqs.count, 10, 1) << "at the time constant's rate";
    }
  }
}

}  // namespace
