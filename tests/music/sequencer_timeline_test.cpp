// The show's own sequencer steps the committed module tick by tick from its
// start to its end; when its order position changes must agree with the
// timeline the composer's tool computes for the scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "committed_module.h"
#include "ems/ems.h"
#include "pc/machine.h"
#include "player/control.h"
#include "player/loader.h"
#include "player/sequencer.h"
#include "rt/runtime.h"
#include "timeline.h"

namespace {

class QuietHost : public pc::Host {
 public:
  pc::KeySupply KeyWanted() override { return pc::KeySupply::Never; }
};

struct Stepped {
  music::Timeline timeline;      // as the composer's tool records it
  uint32_t ticks = 0;
  bool ended = false;            // SongStopped was reached
};

// Loads the module with the show's loader and steps it at 45454 Hz until the
// song stops, counting the frames of every tick as the renderer would.
Stepped StepCommittedModule(bool ems) {
  pc::Config config;
  config.drive = music_test::MusicFolder();
  config.ems = ems;
  QuietHost host;
  pc::Boot(config, &host);
  Stepped result;
  rt::RunProgram([&] {
    ems::EmsStart();
    player::InitPlayer();
    ASSERT_TRUE(player::LoadModule(music_test::kModuleName));
    player::MixRate = uint16_t(music::kMixRate);
    player::LoopSong = false;
    player::StartSequencer();
    result.timeline.changes.push_back({0, 0.0});
    uint64_t frames = 0;
    while (!player::SongStopped && result.ticks < 1'000'000) {
      const uint16_t orderBefore = player::OrderPosition;
      player::SequenceTick();
      ++result.ticks;
      const double tickStart = double(frames) / music::kMixRate;
      // The tick lasts what FramesPerTick was when it began, before a tempo
      // command of its row changed it.
      frames += player::FramesLeftInTick;
      if (player::SongStopped) {
        result.timeline.loopSeconds = tickStart;
      } else if (player::OrderPosition != orderBefore) {
        result.timeline.changes.push_back({player::OrderPosition, tickStart});
      }
    }
    result.ended = player::SongStopped;
    player::FreeModule();
  });
  return result;
}

TEST(SequencerTimeline, CommittedModuleStepsToItsEndAsTheComposerPlannedWithAndWithoutEms) {
  const music::Timeline planned = music::WalkTimeline(music_test::CommittedModule());
  for (bool ems : {true, false}) {
    const Stepped stepped = StepCommittedModule(ems);
    ASSERT_TRUE(stepped.ended) << "ems " << ems;
    ASSERT_EQ(stepped.timeline.changes.size(), planned.changes.size()) << "ems " << ems;
    for (size_t i = 0; i < planned.changes.size(); ++i) {
      EXPECT_EQ(stepped.timeline.changes[i].order, planned.changes[i].order) << i;
      EXPECT_DOUBLE_EQ(stepped.timeline.changes[i].seconds, planned.changes[i].seconds) << i;
    }
    EXPECT_DOUBLE_EQ(stepped.timeline.loopSeconds, planned.loopSeconds);
  }
}

}  // namespace
