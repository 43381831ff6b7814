// Scene C: its first frame, its end by the music with the frame-rate line,
// the growing captions and the snow.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/page_machine.h"
#include "lit_scene_run.h"
#include "pc/cpu.h"
#include "pc/pit.h"
#include "scenes/scene_c.h"

namespace {

using scenes_test::LitSceneRun;

// The run is steered by the two hooks: while no frame is counted the refresh hook keeps
// overwriting shownAt, so it is left holding the last mode 0x13 refresh before the first frame
// counts. The poll hook then moves the music to 24, which lets Run return.
TEST_F(LitSceneRun, SceneCShowsItsFirstFrameAtLevel62) {
  pc::VgaFrame shownAt;   // the refresh the first frame waits for
  host_.onFrame = [&](const pc::VgaFrame& f) {
    if (scenes::SceneCProgress().FrameCount == 0 && f.mode == 0x13) shownAt = f;
  };
  host_.onPoll = [] {
    if (scenes::SceneCProgress().FrameCount >= 1) player::OrderPosition = 24;
  };
  Run(scenes::RunSceneC);
  ASSERT_TRUE(ended_);
  ExpectDacAtLevel(shownAt, 62);
  // The stored palette: greys, the purple ramp's last blue of 64 kept as 0,
  // the yellow ramp.
  EXPECT_EQ(vga::Palette[3 * 63], 45);
  // Entry n starts at byte 3 * n as red, green, blue, so + 2 reads the blue of entry 176.
  EXPECT_EQ(vga::Palette[3 * 176], 42);
  EXPECT_EQ(vga::Palette[3 * 176 + 2], 0);
  EXPECT_EQ(vga::Palette[3 * 255], 58);
}

TEST_F(LitSceneRun, SceneCEndsWhenTheFadeOutAbove23IsDoneAndPrintsItsFrameRateInTextMode) {
  float fadeFrom = 0;
  // Each step checks the order position the step before it set, so each fires once: 0 to 23 after
  // 0.5, then 23 to 24 after 7.2. Holding 23 in between shows that it does not end the scene.
  host_.onPoll = [&] {
    const scenes::SceneCState& s = scenes::SceneCProgress();
    // 23 is not enough; past it the fade-out runs 62 levels at 50 a unit.
    if (s.SceneTime > 0.5f && player::OrderPosition == 0) player::OrderPosition = 23;
    if (s.SceneTime > 7.2f && player::OrderPosition == 23) {
      player::OrderPosition = 24;
      fadeFrom = s.SceneTime;
    }
  };
  Run(scenes::RunSceneC);
  ASSERT_TRUE(ended_);
  const scenes::SceneCState& s = scenes::SceneCProgress();
  EXPECT_GE(s.FadeLevel, 62);
  EXPECT_GE(s.SceneTime, fadeFrom + 62.0f / 50);
  // 62 levels take 62 / 50 = 1.24 units; the upper bound of 1.28 leaves two levels of slack for
  // the frame in which the end is noticed.
  EXPECT_LE(s.SceneTime, fadeFrom + 64.0f / 50);
  EXPECT_EQ(heapAfter_, heapBefore_);
  // The timer is gone, the screen is in text mode and the console has the line.
  EXPECT_EQ(pc::PitDivisor(0), 65535u);
  EXPECT_EQ(endFrame_.mode, 0x03);
  const size_t line = host_.console.find(" Frames per second\n");
  ASSERT_NE(line, std::string::npos) << host_.console;
  // stod reads from the start of the console text, so the number must be the first thing printed
  // there; it throws if no number leads.
  const double rate = std::stod(host_.console.substr(0, line));
  EXPECT_NEAR(rate, 70, 3);   // one frame a retrace
}

// A fade-out would take 1.24 units, so ending less than 0.05 units after the position moves rules
// one out.
TEST_F(LitSceneRun, SceneCPastPosition23BeforeTheReArmEndsWithoutAFadeOut) {
  float from = 0;
  host_.onPoll = [&] {
    const scenes::SceneCState& s = scenes::SceneCProgress();
    if (s.SceneTime > 3.0f && player::OrderPosition == 0) {
      player::OrderPosition = 24;
      from = s.SceneTime;
    }
  };
  Run(scenes::RunSceneC);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(scenes::SceneCProgress().FadeLevel, 63);
  EXPECT_LT(scenes::SceneCProgress().SceneTime, from + 0.05f);
}

// Both cases imply the same clock of about 527.8 ticks a second: 50 x 527.8 / 910 = 29.00 and 1234
// x 527.8 / 10000 = 65.13.
TEST(SceneCFrameRate, Is29FramesFor50FramesIn910Ticks) {
  EXPECT_EQ(scenes::FrameRateLine(50, 910), "29.00 Frames per second");
  EXPECT_EQ(scenes::FrameRateLine(1234, 10000), "65.13 Frames per second");
}

// The captions of one frame: width and height of each, in order.
std::vector<std::pair<int, int>> Sizes(const scenes::CaptionList& list) {
  std::vector<std::pair<int, int>> sizes;
  for (const scenes::CaptionBlit& b : list.Blits()) sizes.emplace_back(b.w, b.h);
  return sizes;
}

TEST(SceneCCaptions, TheHeadingsGrowTo17RowsAndLaterSlideDownAndAway) {
  scenes::SceneCCaptionState state;
  // The growth builds up in state from call to call, so the captions are stepped through some 80
  // small time steps, as frames would do, before the sizes are checked.
  for (float t = 4.0f; t < 4.6f; t += 1.0f / 70 / 1.89f) scenes::SceneCCaptions(t, state);
  EXPECT_EQ(Sizes(scenes::SceneCCaptions(4.6f, state)), (std::vector<std::pair<int, int>>{{80, 17}, {88, 17}}));
  const scenes::CaptionList late = scenes::SceneCCaptions(15.0f, state);
  // The heading's resting top is row 10, so 10 + 200 = 210, already past the last of the screen's
  // 200 rows.
  EXPECT_EQ(late.Blits()[0].dy, 210);   // (15 - 14) x 200 below the top
  EXPECT_EQ(scenes::SceneCCaptions(16.0f, state).count, 0);
}

TEST(SceneCCaptions, TheFirstLineUnrollsAndRollsUpToItsTopTwoRows) {
  scenes::SceneCCaptionState state;
  std::vector<int> heights;
  for (float t = 5.01f; t < 8.0f; t += 0.01f) {
    const scenes::CaptionList list = scenes::SceneCCaptions(t, state);
    // The line under test is the last blit of the list, so the list must not be empty at any step
    // from 5.01 up to 8.
    heights.push_back(list.Blits().back().h);
  }
  EXPECT_EQ(*std::max_element(heights.begin(), heights.end()), 19);
  EXPECT_EQ(heights.back(), 2);
}

TEST(SceneCCaptions, TheLastLinesComeInTurnAndTheNewYearLineStays) {
  scenes::SceneCCaptionState state;
  // The width grows in state over these calls; the later jump straight to 30 then needs no further
  // steps.
  for (float t = 18.01f; t < 22.0f; t += 0.01f) scenes::SceneCCaptions(t, state);
  EXPECT_EQ(state.LastLineWidth, 290);
  const scenes::CaptionList wish = scenes::SceneCCaptions(30.0f, state);
  ASSERT_EQ(wish.count, 1);
  EXPECT_EQ(wish.Blits()[0], (scenes::CaptionBlit{50, 90, 0, 39, 169, 17, 10}));
}

TEST(SceneCSnow, FallsPastAThousandByAFewUnitsThenStartsAgainNearZero) {
  scenes::SceneCState state;
  int highest = 0;
  bool restarted = false;
  for (float t = 0; t < 6; t += 0.02f) {
    const int16_t before = state.SnowScroll;
    scenes::AdvanceSnow(t, state);
    highest = std::max<int>(highest, state.SnowScroll);
    // The scroll otherwise only rises or holds, so a drop marks the restart. The value before it
    // must have passed 1000, while highest, taken after each call, bounds the overshoot to 1005.
    if (state.SnowScroll < before) {
      restarted = true;
      EXPECT_GT(before, 1000);
      EXPECT_LT(state.SnowScroll, 10);
    }
  }
  EXPECT_TRUE(restarted);
  EXPECT_LE(highest, 1005);
}

TEST(SceneCSnow, FlakesLandOnlyStrictlyInsideTheScreenAndAboveRow190) {
  draw_test::BootHeadless();
  const vga::ScreenPage page = vga::AllocatePage();
  // The centre (160, 100) is added to each point.
  const std::vector<scenes::ProjectedVertex> snow{{-160, 0, 0}, {-159, 0, 0}, {158, 0, 0}, {159, 0, 0},
                                                  {0, -100, 0}, {0, -99, 0},  {0, 89, 0},  {0, 90, 0}};
  scenes::DrawSnow(snow, 160, 100, page);
  // Columns 0 and 319 and rows 0 and 190 are refused, while 1, 318 and 189 are drawn. The count of
  // 4 together with the four pixels below shows that the refused points left no mark elsewhere.
  EXPECT_EQ(draw_test::CountSet(page), 4);
  for (auto [x, y] : {std::pair{1, 100}, std::pair{318, 100}, std::pair{160, 1}, std::pair{160, 189}})
    EXPECT_EQ(draw_test::Pixel(page, x, y), 63) << x << "," << y;
}

}  // namespace
