// Scene A run on a headless machine: its first frame, fades, drift and end by
// the music's order position, and its caption windows.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "data/sprite_sheet_pixels.h"
#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/pit.h"
#include "pc/vga_card.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "scenes/scene_a.h"
#include "settings/settings.h"
#include "support/page_machine.h"
#include "support/test_host.h"
#include "timer/timer.h"
#include "vga/sprite_sheet.h"

namespace {

using draw_test::Pixel;

// What a host poll saw of a frame; polls come every millisecond, frames
// every 1/70 s, so each frame is seen while the next one is drawn.
struct FrameRecord {
  float t;
  int16_t drift;
};

class SceneARun : public testing::Test {
 protected:
  void SetUp() override {
    pc::Config config;
    config.stopAt = 600 * pc::kSecond;   // a scene that never ended would stop here
    pc::Boot(config, &host_);
    timer::InitTimerService();
    player::OrderPosition = 0;
    settings::RetraceWait = 1;
  }
  void TearDown() override { player::OrderPosition = 0; }

  // Runs the scene; `steer` sees the progress at every host poll.
  void Run(const std::function<void(const scenes::SceneAState&)>& steer) {
    uint32_t seenFrames = 0;
    host_.onPoll = [&] {
      const scenes::SceneAState& s = scenes::SceneAProgress();
      if (s.Frames != seenFrames) {
        seenFrames = s.Frames;
        frames_.push_back({s.SceneTime, s.Drift});
      }
      if (steer) steer(s);
    };
    heapBefore_ = 0;
    exitCode_ = rt::RunProgram([&] {
      heapBefore_ = rt::MemAvail();
      scenes::RunSceneA();
      heapAfter_ = rt::MemAvail();
      ended_ = true;
      endFrame_ = pc::CaptureFrame();
    });
    host_.onPoll = nullptr;
  }

  support::TestHost host_;   // its onPoll steers the music's position while the scene runs
  std::vector<FrameRecord> frames_;
  uint32_t heapBefore_ = 0, heapAfter_ = 0;
  int exitCode_ = -1;
  bool ended_ = false;
  pc::VgaFrame endFrame_;
};

TEST_F(SceneARun, AtPositionFourDrawsOneBlackFrameAndReturns) {
  player::OrderPosition = 4;
  Run(nullptr);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(scenes::SceneAProgress().Frames, 1u);
  EXPECT_EQ(endFrame_.mode, 0x13);
  for (uint8_t component : endFrame_.dac) ASSERT_EQ(component, 0);
  // The stored palette holds the ramp; the frame is black because its fade level is 0.
  EXPECT_EQ(vga::Palette[3 * 63], 63);
  EXPECT_EQ(vga::Palette[3 * 63 + 2], 51);
  EXPECT_EQ(vga::Palette[3 * 0 + 2], 20);
  EXPECT_EQ(vga::Palette[3 * 64 + 2], 0);
  EXPECT_EQ(heapAfter_, heapBefore_);
}

TEST_F(SceneARun, FadesInToTheStoredRampAndLeavesTheTimerInstalled) {
  Run([](const scenes::SceneAState& s) {
    if (s.PrevSceneTime > 3.5f) player::OrderPosition = 4;
  });
  ASSERT_TRUE(ended_);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(endFrame_.dac[size_t(i) * 3], i);
    EXPECT_EQ(endFrame_.dac[size_t(i) * 3 + 2], i / 2 + 20);
  }
  EXPECT_EQ(scenes::SceneAProgress().FadeLevel, 63);
  EXPECT_GE(scenes::SceneAProgress().PrevSceneTime, 3.5f);
  // The timer service stays installed for the scenes after this one.
  EXPECT_EQ(pc::PitDivisor(0), 2255u);
}

TEST_F(SceneARun, DriftsRightFromPositionThreeAt200PixelsPerUnit) {
  float driftStartedAt = 0;
  Run([&](const scenes::SceneAState& s) {
    if (player::OrderPosition < 3 && s.PrevSceneTime > 2.0f) {
      player::OrderPosition = 3;
      driftStartedAt = s.PrevSceneTime;
    }
    if (player::OrderPosition == 3 && s.PrevSceneTime > driftStartedAt + 1.0f) player::OrderPosition = 4;
  });
  ASSERT_TRUE(ended_);
  for (const FrameRecord& f : frames_) {
    if (f.t < driftStartedAt) {
      EXPECT_EQ(f.drift, 0) << "at t = " << f.t;
    }
  }
  const scenes::SceneAState& s = scenes::SceneAProgress();
  // The drift starts from the time of the frame before the one that saw 3,
  // and the last frame's drift is about one unit of t at 200 pixels a unit.
  EXPECT_EQ(s.DriftStart, driftStartedAt);
  EXPECT_GE(s.Drift, 190);
  EXPECT_LE(s.Drift, 215);
}

TEST_F(SceneARun, JumpingStraightToFourEndsWithoutDrift) {
  Run([](const scenes::SceneAState& s) {
    if (s.PrevSceneTime > 1.0f) player::OrderPosition = 4;
  });
  ASSERT_TRUE(ended_);
  EXPECT_EQ(scenes::SceneAProgress().Drift, 0);
  EXPECT_EQ(scenes::SceneAProgress().DriftStart, 0.0f);
}

// ---- The caption step on its own, with the real sheet.

class SceneACaptions : public testing::Test {
 protected:
  void SetUp() override {
    draw_test::BootHeadless();
    sheet_ = vga::AllocatePage();
    work_ = vga::AllocatePage();
    vga::ShowSpriteSheet();
    vga::CopyPage(vga::VgaSegment, sheet_);
  }
  void Clear() { vga::ClearPage(work_); }

  // The work page shows exactly these copies, each (destination x, y, the
  // sheet rectangle, the offset, the columns cut at the right edge).
  struct Copy {
    int dx, dy, sx, sy, w, h, offset;
  };
  void ExpectOnly(const std::vector<Copy>& copies, float t) {
    std::vector<uint8_t> expected(vga::kPageBytes, 0);
    for (const Copy& c : copies) {
      for (int r = 0; r < c.h; ++r) {
        for (int col = 0; col < c.w; ++col) {
          const int x = c.dx + col, y = c.dy + r;
          if (x < 0 || x > 319 || y < 0 || y > 199) continue;
          const uint8_t s = data::SpriteSheet[(c.sy + r) * 320 + c.sx + col];
          if (s != 0) expected[size_t(y * 320 + x)] = uint8_t(s + c.offset);
        }
      }
    }
    EXPECT_EQ(draw_test::PageCopy(work_), expected) << "at t = " << t;
  }

  vga::ScreenPage sheet_ = 0, work_ = 0;
};

TEST_F(SceneACaptions, EachCaptionShowsOnlyInsideItsWindow) {
  struct Case {
    float t;
    std::vector<Copy> copies;
  };
  const std::vector<Case> cases{
      {5.0f, {}},
      {6.0f, {{50, 10, 0, 0, 106, 37, 10}}},
      {11.5f, {{270, 10, 0, 0, 50, 37, 65}, {95, 80, 109, 0, 100, 19, 15}}},
      {12.0f, {{70, 80, 109, 0, 100, 19, 20}}},
      // Past the left edge the word keeps its first columns, not its last.
      {14.0f, {{0, 80, 109, 0, 70, 19, 40}}},
      // From just past 15.4 the first word lies wholly left of the screen.
      {15.45f, {{33, 120, 109, 20, 151, 18, 4}}},
      {16.5f, {{65, 120, 109, 20, 151, 18, 15}, {300, 170, 214, 0, 20, 19, 5}}},
      {22.0f, {{80, 170, 214, 0, 72, 19, 60}}},
      {24.0f, {}},
  };
  for (const Case& c : cases) {
    Clear();
    std::array<int16_t, 4> brightness{};
    scenes::DrawSceneACaptions(c.t, brightness, sheet_, work_);
    ExpectOnly(c.copies, c.t);
  }
}

TEST_F(SceneACaptions, BrightnessKeepsTheFirstValueOf40OrMore) {
  std::array<int16_t, 4> brightness{};
  for (float t : {8.9f, 9.7f, 10.5f}) scenes::DrawSceneACaptions(t, brightness, sheet_, work_);
  EXPECT_EQ(brightness[0], 47);   // 39 at 8.9, then 47 at 9.7, kept at 10.5
  std::array<int16_t, 4> steady{};
  for (float t : {9.05f, 9.5f}) scenes::DrawSceneACaptions(t, steady, sheet_, work_);
  EXPECT_EQ(steady[0], 40);
}

TEST(DarkenPage, TakesAboutThreeQuartersRoundingEachHalfDown) {
  draw_test::BootHeadless();
  const vga::ScreenPage page = vga::AllocatePage();
  const std::array<std::pair<uint8_t, uint8_t>, 5> cases{{{63, 46}, {57, 42}, {1, 0}, {2, 1}, {255, 190}}};
  for (size_t i = 0; i < cases.size(); ++i) Pixel(page, int(i), 0) = cases[i].first;
  scenes::DarkenPage(page);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Pixel(page, int(i), 0), cases[i].second) << int(cases[i].first);
}

}  // namespace
