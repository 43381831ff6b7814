// The mixer's tables, the conversion of sums to output bytes, and the inner loop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "player/internal/convert_block.h"
#include "player/internal/mix_loop.h"
#include "player/internal/mix_tables.h"
#include "player/internal/module.h"

namespace {

// One entry of the volume table. The name becomes part of the test's name, so it must be unique
// within the suite and use only letters, digits or underscores.
struct VolumeCase {
  const char* name;
  int volume;
  uint8_t sampleByte;
  bool signedSamples;
  int16_t entry;
};

class VolumeTableEntry : public testing::TestWithParam<VolumeCase> {};

// An unsigned sample byte is first centred by taking off 128, a signed one is used as it is. The
// division rounds down rather than towards zero: 32 * 127 / 64 = 63.5 gives 63, but -1 / 64 gives
// -1.
TEST_P(VolumeTableEntry, FollowsTheFloorOfVolumeTimesSampleOver64) {
  const VolumeCase& c = GetParam();
  EXPECT_EQ(player::VolumeEntry(c.volume, c.sampleByte, c.signedSamples), c.entry);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeTableEntry,
    testing::Values(VolumeCase{"UnsignedTopAtFullVolume", 64, 255, false, 127},
                    VolumeCase{"UnsignedBottomAtFullVolume", 64, 0, false, -128},
                    VolumeCase{"UnsignedMiddleIsSilent", 64, 128, false, 0},
                    VolumeCase{"SignedMinusOneAtVolumeOne", 1, 0xFF, true, -1},
                    VolumeCase{"SignedMinusOneAtVolumeZero", 0, 0xFF, true, 0},
                    VolumeCase{"SignedTopAtHalfVolume", 32, 0x7F, true, 63},
                    VolumeCase{"NegativeRoundsDown", 63, 0x81, true, -126}),   // -8001 / 64 = -125.02
    [](const testing::TestParamInfo<VolumeCase>& p) { return std::string(p.param.name); });

// The word is a mixed sum with silence at 2048, and the table covers words 0 to 4095.
struct OutputCase {
  const char* name;
  int word;
  uint8_t amplification;
  uint8_t byte;
};

class OutputTableEntry : public testing::TestWithParam<OutputCase> {};

// For word 2148 at amplification 64 this is 127 + 100 * 64 / 128 = 177. A product above 127 * 128
// = 16256 already counts as over the range: 129 * 127 = 16383 gives 255, where rounding down alone
// would give 254.
TEST_P(OutputTableEntry, Is127PlusSumTimesAmplificationOver128Clipped) {
  const OutputCase& c = GetParam();
  EXPECT_EQ(player::OutputEntry(c.word, c.amplification), c.byte);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputTableEntry,
    testing::Values(OutputCase{"SilenceIs127", 2048, 127, 127},
                    OutputCase{"FullUnsignedSampleAtTopAmplification", 2048 + 127, 127, 253},
                    OutputCase{"TopOfTheRangeIs254", 2048 + 128, 127, 254},
                    OutputCase{"AboveTheRangeClipsTo255", 2048 + 129, 127, 255},
                    OutputCase{"BottomOfTheRangeIs0", 2048 - 128, 127, 0},
                    OutputCase{"BelowTheRangeClipsTo0", 0, 127, 0},
                    OutputCase{"TopWordAtSmallAmplification", 4095, 8, 255},
                    OutputCase{"HalfAmplificationHalvesTheSwing", 2048 + 100, 64, 177},
                    OutputCase{"NegativeSumRoundsDown", 2048 - 1, 48, 126}),
    [](const testing::TestParamInfo<OutputCase>& p) { return std::string(p.param.name); });

// Silence stays at 127 and a positive sum must rise above it. The test asks only for "greater", so
// it does not fix which amplification is used in place of 0.
TEST(OutputTable, AMasterVolumeOfZeroStillSounds) {
  player::ModuleInfo = {};
  player::ModuleInfo.Amplification = 0;
  player::BuildOutputTable(false);
  EXPECT_EQ(player::OutputTable[2048], 127);
  EXPECT_GT(player::OutputTable[2048 + 127], 127);
}

TEST(OutputTable, IsLeftAloneForSixteenBitOutput) {
  // 9 differs from the 127 that a build would put at the centre, so a rebuilt table would be
  // noticed.
  player::OutputTable.fill(9);
  player::ModuleInfo.Amplification = 127;
  player::BuildOutputTable(true);
  EXPECT_EQ(player::OutputTable[2048], 9);
}

// Lays the words out as the mix buffer holds them, two bytes each in the machine's own byte order.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> values) {
  std::vector<uint8_t> bytes(values.size() * 2);
  std::memcpy(bytes.data(), std::data(values), bytes.size());
  return bytes;
}

// OutputTable is shared by all tests and others rebuild it at different amplifications, so each
// test here builds it again at 127.
class ConvertWordsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Must be set before the build, which reads it from ModuleInfo.
    player::ModuleInfo.Amplification = 127;
    player::BuildOutputTable(false);
  }
};

TEST_F(ConvertWordsTest, SumsOutsideTheTableSaturate) {
  // Words with the top bit set are sums that fell below zero, so 0xFFFF and 0x8000 become 0. 4096
  // and 0x7FFF lie above the table and give the same 255 as its last word, 4095.
  const auto words = Words({2048, 0xFFFF, 0x8000, 4096, 0x7FFF, 4095, 0});
  std::vector<uint8_t> out(7);
  player::ConvertWords(words.data(), 7, out.data(), false, false);
  EXPECT_EQ(out, (std::vector<uint8_t>{127, 0, 0, 255, 255, 255, 0}));
}

// Every word at every amplification the tables are built for (a master
// volume of 0 builds them for its stand-in) converts as OutputTable says,
// through the clamp of OutputIndex, however many words a run holds.
TEST(ConvertWords, EveryWordAtEveryAmplificationGivesItsTableEntry) {
  std::vector<uint8_t> words(2 * 0x10000);
  for (uint32_t w = 0; w < 0x10000; ++w) std::memcpy(words.data() + 2 * w, &w, 2);   // little-endian
  std::vector<uint8_t> out(0x10000);
  for (int a = 0; a <= 127; ++a) {
    player::ModuleInfo.Amplification = uint8_t(a);
    player::BuildOutputTable(false);
    // The full run covers every word. The run of 23 is no multiple of a power of two, so a
    // converter working in blocks also has to handle a remainder; it takes the last words, 0xFFE9
    // to 0xFFFF.
    for (const int count : {0x10000, 23}) {
      // Wipes the bytes of the run before, which could otherwise pass for freshly written ones.
      std::fill(out.begin(), out.end(), uint8_t(0x5A));
      player::ConvertWords(words.data() + 2 * (0x10000 - count), count, out.data(), false, false);
      for (int i = 0; i < count; ++i) {
        const uint16_t w = uint16_t(0x10000 - count + i);
        // An assertion that stops at the first mismatch, as one wrong rule could otherwise print
        // thousands of failures.
        ASSERT_EQ(out[size_t(i)], player::OutputTable[size_t(player::OutputIndex(w))])
            << "word " << w << ", amplification " << a << ", " << count << " words";
      }
    }
  }
}

TEST_F(ConvertWordsTest, HalfRateWritesEveryMonoByteTwice) {
  const auto words = Words({2048, 4095, 0});
  std::vector<uint8_t> out(6);
  player::ConvertWords(words.data(), 3, out.data(), false, true);
  EXPECT_EQ(out, (std::vector<uint8_t>{127, 127, 255, 255, 0, 0}));
}

// The count of 4 is in words, not frames: two frames go in and four come out. The left and right
// bytes are repeated as a pair, since doubling each byte by itself would mix up the sides.
TEST_F(ConvertWordsTest, HalfRateWritesEveryStereoFrameTwice) {
  const auto words = Words({4095, 0, 2048, 2048 + 128});
  std::vector<uint8_t> out(8);
  player::ConvertWords(words.data(), 4, out.data(), true, true);
  EXPECT_EQ(out, (std::vector<uint8_t>{255, 0, 255, 0, 127, 254, 127, 254}));
}

// The unrolled loop enters its body at 32 - (F mod 32); every frame count
// around the pass length must add exactly what the plain loop adds.
TEST(MixLoop, TheUnrolledLoopAddsWhatThePlainLoopAdds) {
  std::vector<uint8_t> sample(70000);
  // i * 37 alone would repeat every 256 bytes; the shifted part breaks that, so a position that is
  // off by 256 also gives a different sum.
  for (size_t i = 0; i < sample.size(); ++i) sample[i] = uint8_t(i * 37 + (i >> 7));
  // One row of the volume table: 256 entries of two bytes, with the entry for sample byte b at
  // offset 2 * b.
  std::vector<uint8_t> volumeRow(512);
  for (int b = 0; b < 256; ++b) {
    const int16_t entry = player::VolumeEntry(45, uint8_t(b), false);
    std::memcpy(volumeRow.data() + 2 * b, &entry, 2);
  }
  for (int stride : {1, 2}) {
    // Frame counts just below, at and just above multiples of 32, where the entry point changes; 0
    // must add nothing, and 1299 is 40 full passes and 19 frames.
    for (int frames : {0, 1, 2, 31, 32, 33, 63, 64, 65, 650, 1299}) {
      SCOPED_TRACE("stride " + std::to_string(stride) + ", " + std::to_string(frames) + " frames");
      // Position and step have the sample index in the upper 16 bits and the fraction in the
      // lower. This starts at index 0x1234 and a half and moves about 1.48 samples a frame.
      const player::MixVoice voice{sample.data(), volumeRow.data(), 0x12348000u, 0x00017A3Cu};
      // Room for 1300 stereo frames and 8 spare bytes. The equal 0x5A filling makes a write past
      // the last frame, or into the other channel's words, show up when the two buffers are
      // compared.
      std::vector<uint8_t> unrolled(2 * 2 * 1300 + 8, 0x5A), plain = unrolled;
      const uint32_t end = stride == 2 ? player::MixStereoFrames(voice, unrolled.data(), frames)
                                       : player::MixMonoFrames(voice, unrolled.data(), frames);
      EXPECT_EQ(end, player::MixFramesPlainLoop(voice, plain.data(), frames, stride));
      EXPECT_EQ(end, voice.position + uint32_t(frames) * voice.step);
      EXPECT_EQ(unrolled, plain);
    }
  }
}

TEST(MixLoop, ThePositionWrapsAtTheSegmentsEnd) {
  // 128 is silence in unsigned samples, so only the two bytes at the ends can move a word away
  // from 2048.
  std::vector<uint8_t> sample(65536, 128);
  sample[65535] = 255;
  sample[0] = 0;
  std::vector<uint8_t> volumeRow(512);
  for (int b = 0; b < 256; ++b) {
    const int16_t entry = player::VolumeEntry(64, uint8_t(b), false);
    std::memcpy(volumeRow.data() + 2 * b, &entry, 2);
  }
  // Starts on the last byte, index 65535, with a step of exactly one sample, so the second frame
  // has to come from index 0.
  const player::MixVoice voice{sample.data(), volumeRow.data(), 0xFFFF0000u, 0x00010000u};
  auto words = Words({2048, 2048});
  // The 32-bit sum overflows by design: 0xFFFF0000 plus two steps of 0x00010000 leaves 0x00010000.
  EXPECT_EQ(player::MixMonoFrames(voice, words.data(), 2), 0x00010000u);
  EXPECT_EQ(words, Words({2048 + 127, 2048 - 128}));
}

}  // namespace
