// Running the snowman's or the tree's scene on a headless machine as scene A
// leaves it (mode 13h, the fast clock on), with the test steering the
// music's order position at every host poll.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pc/machine.h"
#include "pc/vga_card.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "scenes/lit_scene.h"
#include "settings/settings.h"
#include "support/test_host.h"
#include "timer/timer.h"
#include "vga/screen.h"

namespace scenes_test {

class LitSceneRun : public testing::Test {
 protected:
  void SetUp() override {
    pc::Config config;
    config.stopAt = 900 * pc::kSecond;   // a scene that never ended would stop here
    pc::Boot(config, &host_);
    timer::InitTimerService();
    player::OrderPosition = 0;
    settings::RetraceWait = 1;
  }
  void TearDown() override { player::OrderPosition = 0; }

  void Run(void (*scene)()) {
    exitCode_ = rt::RunProgram([&] {
      vga::SetVideoMode(vga::kGraphicsMode);
      timer::InstallTimer(6);
      heapBefore_ = rt::MemAvail();
      scene();
      heapAfter_ = rt::MemAvail();
      ended_ = true;
      endFrame_ = pc::CaptureFrame();
    });
    host_.onPoll = nullptr;
    host_.onFrame = nullptr;
  }

  // Every DAC component equals the stored palette's at this fade level.
  static void ExpectDacAtLevel(const pc::VgaFrame& frame, uint8_t level) {
    for (size_t i = 0; i < 768; ++i) ASSERT_EQ(frame.dac[i], vga::ScaleComponent(vga::Palette[i], level)) << i;
  }

  support::TestHost host_;   // its onPoll steers the order position, its onFrame sees the pictures
  int exitCode_ = -1;
  bool ended_ = false;
  uint32_t heapBefore_ = 0, heapAfter_ = 0;
  pc::VgaFrame endFrame_;
};

}  // namespace scenes_test
