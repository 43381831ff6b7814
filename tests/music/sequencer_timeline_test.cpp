// The show's own sequencer steps the committed module tick by tick from its
// start to its end; when its order position changes, read from the per-tick
// dump, must agree with the timeline the composer's tool computes for the
// scenes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "committed_module.h"
#include "ems/ems.h"
#include "pc/machine.h"
#include "player/control.h"
#include "player/loader.h"
#include "player/sequencer.h"
#include "player/tick_dump.h"
#include "rt/runtime.h"
#include "settings/settings.h"
#include "support/test_host.h"
#include "timeline.h"

namespace {

struct Stepped {
  music::Timeline timeline;      // as the composer's tool records it
  bool ended = false;            // the dump stops at the song's end
};

// Loads a module with the show's loader and reads its timeline from the
// per-tick dump at 45454 Hz: a tick lasts what the frames column showed
// before it (a tempo command of its own row changes it for the next ticks).
Stepped StepModule(const std::filesystem::path& file, bool ems) {
  pc::Config config;
  config.drive = file.parent_path();
  config.ems = ems;
  support::TestHost host;
  pc::Boot(config, &host);
  Stepped result;
  rt::RunProgram([&] {
    ems::EmsStart();
    player::InitPlayer();
    ASSERT_TRUE(player::LoadModule(file.filename().string()));
    player::MixRate = uint16_t(music::kMixRate);
    player::LoopSong = false;
    player::StartSequencer();
    result.timeline.changes.push_back({0, 0.0});
    uint64_t frames = 0;
    unsigned tickLength = player::FramesPerTick, lastTick = ~0u, order = 0;
    player::DumpTicks(1'000'000, [&](const std::string& line) {
      unsigned tick = 0, newOrder = 0, row = 0, speed = 0, tempo = 0, framesPerTick = 0;
      ASSERT_EQ(std::sscanf(line.c_str(), "%u\t%u\t%u\t%u\t%u\t%u", &tick, &newOrder, &row, &speed, &tempo,
                            &framesPerTick),
                6);
      if (tick == lastTick) return;   // one line per channel
      lastTick = tick;
      const double tickStart = double(frames) / music::kMixRate;
      frames += tickLength;
      tickLength = framesPerTick;
      if (newOrder != order) result.timeline.changes.push_back({int(newOrder), tickStart});
      order = newOrder;
      result.timeline.loopSeconds = tickStart;
    });
    result.ended = player::SongStopped;
    // The tick that ends the song moves the order position past the last.
    result.timeline.changes.pop_back();
    player::FreeModule();
  });
  return result;
}

void ExpectSameTimeline(const Stepped& stepped, const music::Timeline& planned) {
  ASSERT_TRUE(stepped.ended);
  ASSERT_EQ(stepped.timeline.changes.size(), planned.changes.size());
  for (size_t i = 0; i < planned.changes.size(); ++i) {
    EXPECT_EQ(stepped.timeline.changes[i].order, planned.changes[i].order) << i;
    EXPECT_DOUBLE_EQ(stepped.timeline.changes[i].seconds, planned.changes[i].seconds) << i;
  }
  EXPECT_DOUBLE_EQ(stepped.timeline.loopSeconds, planned.loopSeconds);
}

TEST(SequencerTimeline, CommittedModuleStepsToItsEndAsTheComposerPlannedWithAndWithoutEms) {
  const music::Timeline planned = music::WalkTimeline(music_test::CommittedModule());
  const std::filesystem::path file = std::filesystem::path(music_test::MusicFolder()) / settings::kModuleFileName;
  for (bool ems : {true, false}) {
    SCOPED_TRACE(ems ? "with EMS" : "without EMS");
    ExpectSameTimeline(StepModule(file, ems), planned);
  }
}

}  // namespace
