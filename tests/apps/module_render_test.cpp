// The render through the whole virtual PC path, as s3m-render runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/module_render.h"
#include "support/machine_harness.h"
#include "support/s3m_builder.h"

namespace {

struct Rendered {
  apps::RenderResult result;
  std::vector<uint8_t> bytes;
};

Rendered Render(const apps::RenderRequest& request) {
  Rendered r;
  r.result = apps::RenderModule(request, [](const apps::RenderFormat&) {},
                                [&](std::span<const uint8_t> b) { r.bytes.insert(r.bytes.end(), b.begin(), b.end()); });
  return r;
}

// Eight channels of samples from a few hundred bytes to three EMS pages,
// looped and not, changing every few rows.
s3m_test::Module ManySamples() {
  s3m_test::Module m;
  m.channels = s3m_test::Module::MakeChannels(8);
  const size_t sizes[] = {300, 5000, 16000, 20000, 40000, 47000};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    std::vector<uint8_t> data = s3m_test::Ramp(sizes[i], uint8_t(i * 40));
    for (size_t k = 0; k < data.size(); ++k) data[k] = uint8_t(data[k] ^ (k >> 9));
    m.instruments.push_back(i % 2 ? s3m_test::Looped(data, uint32_t(sizes[i] / 3), uint32_t(sizes[i]))
                                  : s3m_test::Sampled(data));
  }
  s3m_test::Pattern p;
  for (int row = 0; row < 64; row += 4) {
    for (uint8_t c = 0; c < 8; ++c) {
      p.rows[row].push_back(s3m_test::Entry{c, 0x30 + 0x10 * (c % 3) + (row / 4) % 12, 1 + (c + row / 4) % 6, 40});
    }
  }
  m.patterns.push_back(p);
  return m;
}

TEST(ModuleRender, EmsSamplesAndDosSamplesGiveTheSameBytes) {
  loader_test::Drive drive;
  drive.Put("MANY.S3M", s3m_test::Build(ManySamples()));
  for (const bool stereo : {true, false}) {
    SCOPED_TRACE(stereo ? "stereo" : "mono");
    apps::RenderRequest request;
    request.module = drive.path() / "MANY.S3M";
    request.stereo = stereo;
    request.seconds = 3;
    const Rendered withEms = Render(request);
    request.machine.ems = false;
    const Rendered withoutEms = Render(request);
    ASSERT_EQ(withEms.result.outcome, apps::RenderOutcome::Rendered);
    EXPECT_EQ(withEms.bytes.size(), size_t(3 * 45454 * (stereo ? 2 : 1)));
    EXPECT_TRUE(withEms.bytes == withoutEms.bytes);
  }
}

TEST(ModuleRender, TheSongEndsAfterItsLastRowHasPlayed) {
  loader_test::Drive drive;
  s3m_test::Module m = ManySamples();
  m.initialSpeed = 3;
  m.initialTempo = 150;   // 757 frames a tick
  drive.Put("MANY.S3M", s3m_test::Build(m));
  apps::RenderRequest request;
  request.module = drive.path() / "MANY.S3M";
  const Rendered once = Render(request);
  ASSERT_EQ(once.result.outcome, apps::RenderOutcome::Rendered);
  // 64 rows of 3 ticks, handed over in whole blocks of 650 frames after block 0.
  const uint64_t songFrames = 64 * 3 * 757;
  EXPECT_EQ(once.result.frames, (songFrames / 650 + 1) * 650 + 650);
  request.loops = 2;
  const Rendered thrice = Render(request);
  // Two more times round, each a whole 64 rows.
  EXPECT_EQ(thrice.result.frames, ((songFrames + 2 * 64 * 3 * 757) / 650 + 1) * 650 + 650);
}

// Without a time asked for, a song that goes back by itself ends where it
// comes back to a row it has played, after as many more passes as asked; the
// repetitions of a song that ends play in full however long they make it
// together; and a pass longer than the limit is cut there.
TEST(ModuleRender, ASongThatGoesBackByItselfEndsAfterItsPasses) {
  loader_test::Drive drive;
  s3m_test::Module m = ManySamples();
  m.initialSpeed = 3;
  m.initialTempo = 150;   // 64 rows of 3 ticks of 757 frames: 3.2 seconds a pass
  drive.Put("ENDS.S3M", s3m_test::Build(m));
  m.patterns[0].rows[40].push_back(s3m_test::Entry{0}.WithCommand('B', 0));
  drive.Put("GOESBACK.S3M", s3m_test::Build(m));
  const auto blocksOf = [](uint64_t songFrames) { return (songFrames / 650 + 1) * 650 + 650; };
  apps::RenderRequest request;
  request.passLimitSeconds = 5;
  request.module = drive.path() / "ENDS.S3M";
  request.loops = 3;
  const Rendered fourTimes = Render(request);
  EXPECT_EQ(fourTimes.result.outcome, apps::RenderOutcome::Rendered);
  EXPECT_EQ(fourTimes.result.frames, blocksOf(4 * 64 * 3 * 757));
  request.module = drive.path() / "GOESBACK.S3M";
  for (const int loops : {0, 2}) {
    SCOPED_TRACE(loops);
    request.loops = loops;
    const Rendered passes = Render(request);
    EXPECT_EQ(passes.result.outcome, apps::RenderOutcome::Rendered);
    EXPECT_EQ(passes.result.frames, blocksOf(uint64_t(loops + 1) * 41 * 3 * 757));   // rows 0 to 40 a pass
  }
  request.loops = 0;
  request.passLimitSeconds = 1;
  const Rendered cut = Render(request);
  EXPECT_EQ(cut.result.outcome, apps::RenderOutcome::EndlessSong);
  EXPECT_EQ(cut.result.frames, (45454 + 649) / 650 * 650);   // in whole blocks
}

struct CardCase {
  const char* name;
  pc::SoundCardType card;
  int rate;
  int channels;
};

class CardFormat : public testing::TestWithParam<CardCase> {};

// The music is mixed at the rate the card really plays, on the time
// constant's grid, not at the card's nominal limit below it.
TEST_P(CardFormat, TheMusicIsMixedAtTheRateTheCardPlays) {
  const CardCase& c = GetParam();
  loader_test::Drive drive;
  drive.Put("MANY.S3M", s3m_test::Build(ManySamples()));
  apps::RenderRequest request;
  request.module = drive.path() / "MANY.S3M";
  request.machine.soundCard.type = c.card;
  request.seconds = 1;
  const Rendered r = Render(request);
  ASSERT_EQ(r.result.outcome, apps::RenderOutcome::Rendered) << r.result.message;
  EXPECT_EQ(r.result.format.rate, c.rate);
  EXPECT_EQ(r.result.format.channels, c.channels);
  EXPECT_EQ(r.bytes.size(), size_t(c.rate * c.channels));
}

INSTANTIATE_TEST_SUITE_P(Cards, CardFormat,
                         testing::Values(CardCase{"Sb1", pc::SoundCardType::Sb1, 22222, 1},
                                         CardCase{"Sb2", pc::SoundCardType::Sb2, 45454, 1},
                                         CardCase{"SbPro", pc::SoundCardType::SbPro, 22727, 2},
                                         CardCase{"Sb16", pc::SoundCardType::Sb16, 45454, 2}),
                         [](const testing::TestParamInfo<CardCase>& p) { return std::string(p.param.name); });

TEST(ModuleRender, AModuleTheLoaderRefusesIsReportedWithItsMessage) {
  loader_test::Drive drive;
  drive.Put("BAD.S3M", std::vector<uint8_t>(100, 0));
  apps::RenderRequest request;
  request.module = drive.path() / "BAD.S3M";
  const Rendered r = Render(request);
  EXPECT_EQ(r.result.outcome, apps::RenderOutcome::Refused);
  EXPECT_NE(r.result.message.find("Wrong file format"), std::string::npos) << r.result.message;
  EXPECT_TRUE(r.bytes.empty());
}

// Without expanded memory a large module can load and leave DOS too little
// for the output: that is the intro's memory message, not a missing card.
TEST(ModuleRender, AModuleThatLeavesNoRoomForTheOutputIsRefusedForMemory) {
  loader_test::Drive drive;
  apps::RenderRequest request;
  request.module = drive.path() / "BIG.S3M";
  request.machine.ems = false;
  request.seconds = 0.1;
  bool sawNoRoomForOutput = false;
  for (int samples = 6; samples <= 11 && !sawNoRoomForOutput; ++samples) {
    s3m_test::Module m = ManySamples();
    m.instruments.clear();
    for (int i = 0; i < samples; ++i) m.instruments.push_back(s3m_test::Sampled(s3m_test::Ramp(60000, uint8_t(i))));
    drive.Put("BIG.S3M", s3m_test::Build(m));
    const Rendered r = Render(request);
    if (r.result.outcome == apps::RenderOutcome::Rendered) continue;
    SCOPED_TRACE(samples);
    ASSERT_EQ(r.result.outcome, apps::RenderOutcome::Refused);
    EXPECT_EQ(r.result.error, -1) << r.result.message;
    sawNoRoomForOutput = r.result.message == "Not enough memory for DMA buffer!";
    if (!sawNoRoomForOutput) {
      EXPECT_EQ(r.result.message, " Not enough memory for music! ");
    }
  }
  EXPECT_TRUE(sawNoRoomForOutput);
}

// Real modules and the fuzz target's seeds play through the whole path (the
// sanitizer build runs this too).
TEST(ModuleRender, EveryModuleOfOursPlays) {
  std::vector<std::filesystem::path> modules = {std::filesystem::path(INTRO_SOURCE_DIR) / "music" / "kelm_m12.s3m",
                                                std::filesystem::path(INTRO_FIXTURES_DIR) / "mentalgroove.s3m"};
  for (const auto& seed : std::filesystem::directory_iterator(std::filesystem::path(INTRO_SOURCE_DIR) / "fuzz" / "corpus")) {
    modules.push_back(seed.path());
  }
  for (const auto& module : modules) {
    SCOPED_TRACE(module.string());
    for (const bool ems : {true, false}) {
      apps::RenderRequest request;
      request.module = module;
      request.machine.ems = ems;
      request.seconds = 2;
      const Rendered r = Render(request);
      if (r.result.outcome == apps::RenderOutcome::Refused) continue;   // seeds the loader refuses
      EXPECT_EQ(r.bytes.size(), size_t(2 * 45454 * 2));
    }
  }
}

}  // namespace
