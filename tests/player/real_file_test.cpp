// A real file saved by another tracker.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "player/internal/channel.h"
#include "player/internal/instrument.h"
#include "player/internal/module.h"
#include "player/internal/placement.h"
#include "support/machine_harness.h"

namespace {

using loader_test::LoadFile;

std::vector<uint8_t> Fixture(const char* name) {
  std::ifstream in(std::string(INTRO_FIXTURES_DIR) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Its length words leave out their own two bytes: read as they say, every
// pattern would lose its last two bytes, and with them the last row's end (or
// part of its last entry).
TEST(RealFile, LoadsWithEveryPatternRowDespiteTheShortLengthWords) {
  const std::vector<uint8_t> file = Fixture("mentalgroove.s3m");
  ASSERT_EQ(file.size(), 236048u);
  for (bool ems : {true, false}) {
    std::vector<uint8_t> pattern0;
    uint32_t organLoopEnd = 0;
    auto loaded = LoadFile(file, ems ? loader_test::Machine{} : loader_test::WithoutEms(), [&] {
      EXPECT_EQ(player::ModuleInfo.Title, "MenTaLgrOOvE");
      EXPECT_DOUBLE_EQ(player::ModuleInfo.TrackerVersion, 3.2);
      EXPECT_EQ(player::ModuleInfo.ChannelCount, 10);
      EXPECT_EQ(player::ModuleInfo.PatternCount, 15);
      EXPECT_EQ(player::ModuleInfo.InstrumentCount, 31);
      EXPECT_FALSE(player::ModuleInfo.SignedSamples);
      EXPECT_EQ(player::InstrumentType(20), 1);
      EXPECT_EQ(player::InstrumentType(21), 0);
      EXPECT_EQ(player::SampleInEms(player::InstrumentSampleSegment(1)), ems);
      organLoopEnd = player::InstrumentLoopEnd(14);
      pattern0 = loader_test::PatternCells(0);
    });
    ASSERT_TRUE(loaded.ok) << loaded.error << loaded.console;
    EXPECT_TRUE(loaded.Clean());
    EXPECT_EQ(organLoopEnd, 8344u);
    // Row 63 of pattern 0 ends with a note 44h of instrument 14h in channel 2.
    ASSERT_EQ(pattern0.size(), 10u * 320);
    const size_t cell = (63 * 10 + 2) * 5;
    EXPECT_EQ(pattern0[cell], 0x44);
    EXPECT_EQ(pattern0[cell + 1], 0x14);
  }
}

}  // namespace
