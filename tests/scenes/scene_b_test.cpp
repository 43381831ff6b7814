// Scene B: its first frame, its end by the music, and its captions at the
// edges of their time windows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lit_scene_run.h"
#include "scenes/scene_b.h"

namespace {

using scenes_test::LitSceneRun;

TEST_F(LitSceneRun, SceneBShowsItsFirstFrameAtLevel62) {
  pc::VgaFrame shownAt;   // the refresh the first frame waits for
  host_.onFrame = [&](const pc::VgaFrame& f) {
    if (scenes::SceneBProgress().Frames == 0 && f.mode == 0x13) shownAt = f;
  };
  host_.onPoll = [] {
    if (scenes::SceneBProgress().Frames >= 1) player::OrderPosition = 16;
  };
  Run(scenes::RunSceneB);
  ASSERT_TRUE(ended_);
  ExpectDacAtLevel(shownAt, 62);
  // The stored palette: greys, the hat's blue-grey ramp, the sky at a = 1.26's angle.
  EXPECT_EQ(vga::Palette[3 * 63], 45);
  EXPECT_EQ(vga::Palette[3 * 176 + 2], 22);
  EXPECT_EQ(vga::Palette[3 * 255], 0);
  // The heap is given back and the screen left black.
  EXPECT_EQ(heapAfter_, heapBefore_);
  for (uint8_t p : endFrame_.graphics) ASSERT_EQ(p, 0);
}

TEST_F(LitSceneRun, SceneBStaysBlackOnceItsFadeOutHasEnded) {
  float fadeFrom = 0;
  pc::VgaFrame afterFade;
  host_.onPoll = [&] {
    const scenes::SceneBState& s = scenes::SceneBProgress();
    if (player::OrderPosition == 0 && s.SceneTime > 11.2f) {
      player::OrderPosition = 14;
      fadeFrom = s.SceneTime;
    }
    // 63 levels at 30 a unit, and a good while more before the music moves on.
    if (player::OrderPosition == 14 && s.SceneTime > fadeFrom + 2.5f) {
      afterFade = pc::CaptureFrame();
      player::OrderPosition = 16;
    }
  };
  Run(scenes::RunSceneB);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(scenes::SceneBProgress().FadeLevel, 63);
  for (size_t i = 0; i < 768; ++i) ASSERT_EQ(afterFade.dac[i], 0) << "entry " << i / 3;
}

struct EndCase {
  const char* name;
  uint16_t loopEnd;    // the position that ends the frames
  bool waitsForNext;   // the scene then waits for the position after it
};

class SceneBEnd : public LitSceneRun, public testing::WithParamInterface<EndCase> {};

TEST_P(SceneBEnd, TheFramesEndAtFifteenOrLaterAndTheSceneReturnsAtSixteenOrLater) {
  const EndCase& c = GetParam();
  uint32_t framesWhenEnded = 0;
  int pollsWaiting = 0;
  host_.onPoll = [&] {
    const uint32_t frames = scenes::SceneBProgress().Frames;
    if (player::OrderPosition == 0 && frames == 2) player::OrderPosition = 14;
    if (player::OrderPosition == 14 && frames == 4) {
      player::OrderPosition = c.loopEnd;
      framesWhenEnded = frames;
    }
    if (player::OrderPosition == c.loopEnd && framesWhenEnded && ++pollsWaiting == 500)
      player::OrderPosition = uint16_t(c.loopEnd + 1);
  };
  Run(scenes::RunSceneB);
  ASSERT_TRUE(ended_);
  // The frame drawn when the position moved is the last; then the scene
  // waits with the screen blank until the next position.
  EXPECT_EQ(scenes::SceneBProgress().Frames, framesWhenEnded + 1);
  if (c.waitsForNext) {
    EXPECT_GE(pollsWaiting, 500);
    EXPECT_EQ(player::OrderPosition, c.loopEnd + 1);
  } else {
    EXPECT_LT(pollsWaiting, 500);
    EXPECT_EQ(player::OrderPosition, c.loopEnd);
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, SceneBEnd,
                         testing::Values(EndCase{"FifteenThenSixteen", 15, true}, EndCase{"SkippedToSeventeen", 17, false}),
                         [](const testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

// The captions of one frame: destination y and source x of each, in order.
using Placed = std::vector<std::pair<int, int>>;
Placed Place(const scenes::CaptionList& list) {
  Placed placed;
  for (const scenes::CaptionBlit& b : list.Blits()) placed.emplace_back(b.dy, b.sx);
  return placed;
}

struct CaptionCase {
  const char* name;
  float t;
  float headingDrop;   // what the frames before left
  Placed placed;
  float headingDropAfter;
};

class SceneBCaption : public testing::TestWithParam<CaptionCase> {};

TEST_P(SceneBCaption, ShowsTheGroupOfItsTimeWindow) {
  const CaptionCase& c = GetParam();
  scenes::SceneBState state;
  state.HeadingDrop = c.headingDrop;
  EXPECT_EQ(Place(scenes::SceneBCaptions(c.t, state)), c.placed);
  EXPECT_FLOAT_EQ(state.HeadingDrop, c.headingDropAfter);
}

// Heading at source x 180; group one 0, 196, 0; group two 90, 178, 0; group three 56, 199.
INSTANTIATE_TEST_SUITE_P(
    Windows, SceneBCaption,
    testing::Values(CaptionCase{"NothingUntilTwo", 2.0f, 0, {}, 0},
                    CaptionCase{"HeadingDropsIn", 2.125f, 0, {{2, 180}}, 12.5f},
                    CaptionCase{"FirstNameAfterFour", 4.01f, 20, {{10, 180}, {40, 0}}, 20},
                    CaptionCase{"AtEightNoDropYet", 8.0f, 20, {{10, 180}, {40, 0}, {60, 196}, {80, 0}}, 20},
                    CaptionCase{"JustAfterEightTheGroupDrops", 8.1f, 20, {{10, 180}, {60, 0}, {80, 196}, {100, 0}}, 20},
                    CaptionCase{"AtNineNoGroup", 9.0f, 20, {{10, 180}}, 20},
                    CaptionCase{"SecondGroup", 12.5f, 20, {{10, 180}, {40, 90}, {60, 178}, {80, 0}}, 20},
                    CaptionCase{"AtFourteenNoGroup", 14.0f, 20, {{10, 180}}, 20},
                    CaptionCase{"ThirdGroup", 15.5f, 20, {{10, 180}, {40, 56}, {60, 199}}, 20},
                    // Just after 16 the small drop left by the third group sends the heading far below...
                    CaptionCase{"HeadingGoneJustAfterSixteen", 16.0625f, 10, {{1396, 180}, {52, 56}, {72, 199}}, 12.5f},
                    // ...until that drop reaches 20, when heading and group slide out together.
                    CaptionCase{"HeadingSlidesOutWithTheGroup", 16.5f, 90, {{80, 180}, {140, 56}, {160, 199}}, 100},
                    CaptionCase{"AllGoneAtEighteen", 18.0f, 400, {{390, 180}}, 400}),
    [](const testing::TestParamInfo<CaptionCase>& param) { return std::string(param.param.name); });

}  // namespace
