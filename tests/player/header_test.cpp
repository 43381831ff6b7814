// The header: the version rule, the module-wide values, the channel settings,
// and every file the loader refuses before it reads an item.
#include <gtest/gtest.h>

#include "player/internal/channel.h"
#include "player/internal/module.h"
#include "player/internal/s3m_header.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "support/machine_harness.h"
#include "support/s3m_builder.h"

namespace {

using loader_test::LoadFile;
using s3m_test::Module;

// The order list and channel settings stay at the builder's defaults. The header tests rely on
// those giving one order and four playing channels, so a change of defaults changes their expected
// counts.
Module SmallModule() {
  Module m;
  m.instruments.push_back(s3m_test::Sampled(s3m_test::Ramp(100)));
  m.patterns.push_back(s3m_test::BusyPattern(4));
  return m;
}

// The second hex digit is the whole part, the third counts tenths and the fourth thousandths, so
// 0x1320 is 3.2 and 0x1303 is 3.003. Acceptance is no simple threshold on that number: 0x2101
// passes with 1.001 while 0x1200 (2.0) and 0x1400 (4.0) are refused.
TEST(TrackerVersion, RuleNumberAndHowTheDriverPrintsIt) {
  struct Case {
    uint16_t cwtv;
    bool accepted;
    double number;
    const char* printed;
  } cases[] = {
      {0x1300, true, 3.0, "3.00"},  {0x1301, true, 3.001, "3.00"}, {0x1303, true, 3.003, "3.00"},
      {0x1320, true, 3.2, "3.20"},  {0x1400, false, 4.0, "4.00"}, 
      {0x1310, true, 3.1, "3.10"},  {0x1200, false, 2.0, "2.00"},  {0x2101, true, 1.001, "1.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(player::TrackerVersionAccepted(c.cwtv), c.accepted) << std::hex << c.cwtv;
    // Compared with a tolerance because fractions such as 3.001 have no exact binary form.
    EXPECT_NEAR(player::TrackerVersionNumber(c.cwtv), c.number, 1e-12) << std::hex << c.cwtv;
    // Two decimals drop the thousandths, so 3.001 and 3.003 both print as 3.00.
    EXPECT_EQ(rt::FormatFixed(player::TrackerVersionNumber(c.cwtv), 4, 2), c.printed) << std::hex << c.cwtv;
  }
}

TEST(ModuleHeader, TakesTheModuleWideValues) {
  Module m = SmallModule();
  m.title = "A title of all twenty-eight";   // 28 characters: no end byte
  // The literal above has 27 characters; this one fills the last byte of the title field, so the
  // reader must stop at the field's length.
  m.title += "!";
  m.cwtv = 0x1301;
  m.sampleFormat = 1;
  m.flags = 0x10;
  m.globalVolume = 48;
  m.initialSpeed = 3;
  m.initialTempo = 150;
  // Only the low seven bits reach Amplification: 0xB0 without its top bit is 0x30.
  m.masterVolume = 0xB0;
  const auto loaded = LoadFile(s3m_test::Build(m), {}, [] {
    const player::ModuleInfoRecord& info = player::ModuleInfo;
    EXPECT_EQ(info.Title, "A title of all twenty-eight!");
    EXPECT_DOUBLE_EQ(info.TrackerVersion, 3.001);
    EXPECT_TRUE(info.SignedSamples);
    EXPECT_TRUE(info.AmigaLimits);
    EXPECT_EQ(info.GlobalVolume, 48);
    EXPECT_EQ(info.InitialSpeed, 3);
    EXPECT_EQ(info.InitialTempo, 150);
    EXPECT_EQ(info.Amplification, 0x30);
    EXPECT_EQ(info.OrderCount, 1);
    EXPECT_EQ(info.InstrumentCount, 1);
    EXPECT_EQ(info.PatternCount, 1);
    EXPECT_EQ(info.ChannelCount, 4);
    // 64 rows of 4 channels at 5 bytes a cell: 64 * 4 * 5 = 1280.
    EXPECT_EQ(info.PatternBytes, 1280);
  });
  EXPECT_TRUE(loaded.ok) << loaded.error;
}

TEST(ModuleHeader, ChannelSettingsGiveActiveTypeAndCount) {
  Module m = SmallModule();
  // 0xFF switches every channel off first, so just the five set below can affect the count.
  m.channels.fill(0xFF);
  m.channels[0] = 0x00;
  m.channels[1] = 0x81;   // disabled, but below the last channel that plays: walked
  m.channels[2] = 0x09;
  m.channels[3] = 0x10;   // adlib melodic: never counts
  m.channels[4] = 0x1F;   // adlib drum
  const auto loaded = LoadFile(s3m_test::Build(m), {}, [] {
    // The count is the index of the last enabled sample channel plus one. Channel 2 is that one
    // here, so the enabled adlib channels 3 and 4 do not raise it.
    EXPECT_EQ(player::ModuleInfo.ChannelCount, 3);
    EXPECT_EQ(player::ModuleInfo.PatternBytes, 960);
    // Active follows the top bit alone, so the adlib channels are active although they are not
    // counted.
    const bool active[] = {true, false, true, true, true, false};
    // The type comes from the low seven bits, also for a disabled channel: 0x81 is still type 1,
    // and 0xFF falls into type 4 with the adlib drums.
    const uint8_t type[] = {1, 1, 2, 3, 4, 4};
    for (int c = 0; c < 6; ++c) {
      EXPECT_EQ(player::Channels[c].Active, active[c]) << c;
      EXPECT_EQ(player::Channels[c].ChannelType, type[c]) << c;
    }
  });
  EXPECT_TRUE(loaded.ok) << loaded.error;
}

TEST(ModuleHeader, RefusesWhatItCannotHoldOrPlay) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(Module&);
    int cut;   // bytes kept of the file; 0: all
    int16_t code;
  } cases[] = {
      {"header cut short", [](Module&) {}, 50, player::kWrongFormat},
      {"type byte", [](Module& m) { m.fileType = 17; }, 0, player::kWrongFormat},
      {"signature", [](Module& m) { m.signature = "SCRN"; }, 0, player::kWrongFormat},
      {"tracker version 1400h", [](Module& m) { m.cwtv = 0x1400; }, 0, player::kWrongFormat},
      {"sample format 0", [](Module& m) { m.sampleFormat = 0; }, 0, player::kWrongFormat},
      {"sample format 3", [](Module& m) { m.sampleFormat = 3; }, 0, player::kWrongFormat},
      {"no channel", [](Module& m) { m.channels.fill(0xFF); }, 0, player::kWrongFormat},
      {"only adlib channels", [](Module& m) { m.channels.fill(0x10); }, 0, player::kWrongFormat},
      {"257 orders", [](Module& m) { m.orders.assign(257, 0); }, 0, player::kWrongFormat},
      {"101 instruments", [](Module& m) { m.instrumentCountOverride = 101; }, 0, player::kWrongFormat},
      {"101 patterns", [](Module& m) { m.patternCountOverride = 101; }, 0, player::kWrongFormat},
      {"orders of markers only", [](Module& m) { m.orders = {254, 255, 254}; }, 0, player::kNothingToPlay},
      {"no orders", [](Module& m) { m.orders.clear(); }, 0, player::kNothingToPlay},
      {"orders cut short", [](Module&) {}, 96, player::kFileCorrupt},
      {"parapointers cut short", [](Module&) {}, 96 + 1 + 3, player::kFileCorrupt},
  };
  // A header that is short or holds a bad value gives kWrongFormat. Once the 96 header bytes are
  // accepted, a missing table gives kFileCorrupt: a cut at 96 loses the order, and 96 + 1 + 3
  // keeps the order but three of the four parapointer bytes.
  for (const Case& c : cases) {
    // Built anew for each case, so that one change cannot cause the refusal expected of the next.
    Module m = SmallModule();
    c.change(m);
    std::vector<uint8_t> file = s3m_test::Build(m);
    if (c.cut > 0) file.resize(size_t(c.cut));
    const auto loaded = LoadFile(file);
    EXPECT_FALSE(loaded.ok) << c.what;
    EXPECT_EQ(loaded.error, c.code) << c.what;
    EXPECT_TRUE(loaded.Clean()) << c.what;
  }
}

// 256 orders is the upper limit; the table of refusals above has 257 as the first count turned
// away.
TEST(ModuleHeader, AllowsTheLargestTablesAndKeepsOrdersBeyondTheCount) {
  Module m = SmallModule();
  m.orders.assign(256, 0);
  m.orders[255] = 255;
  m.orders[1] = 99;   // a pattern the file does not have: passed over when played
  const auto loaded = LoadFile(s3m_test::Build(m), {}, [] {
    EXPECT_EQ(player::OrderList[1], 99);
    EXPECT_EQ(player::OrderList[255], 255);
    // A zero entry means that no such pattern was loaded. Index 99 is the last one a file can use,
    // as 101 patterns are refused.
    EXPECT_EQ(player::PatternTable[99], 0);
  });
  EXPECT_TRUE(loaded.ok) << loaded.error;
}

}  // namespace
