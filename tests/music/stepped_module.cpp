// Steps the committed module with the show's own loader and sequencer.
#include "stepped_module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "committed_module.h"
#include "ems/ems.h"
#include "pc/machine.h"
#include "player/internal/control.h"
#include "player/internal/loader.h"
#include "player/internal/sequencer.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "settings/settings.h"
#include "support/test_host.h"
#include "timeline.h"

namespace music_test {

bool StepCommittedModule(bool ems, const std::function<void(const TickLine&)>& line) {
  const std::filesystem::path file = std::filesystem::path(MusicFolder()) / settings::kModuleFileName;
  pc::Config config;
  config.drive = file.parent_path();
  config.ems = ems;
  support::TestHost host;
  pc::Boot(config, &host);
  bool ended = false;
  rt::RunProgram([&] {
    ems::EmsStart();
    player::InitPlayer();
    ASSERT_TRUE(player::LoadModule(file.filename().string()));
    player::MixRate = uint16_t(music::kMixRate);
    player::LoopSong = false;
    player::StartSequencer();
    // The frames column tells the length of the ticks after its own: a tempo
    // command changes the tick it stands on for the next ones.
    unsigned length = player::FramesPerTick, next = length, lastTick = ~0u;
    uint64_t start = 0;
    player::DumpTicks(1'000'000, [&](const std::string& text) {
      unsigned tick = 0, order = 0, row = 0, speed = 0, tempo = 0, framesPerTick = 0;
      ASSERT_EQ(std::sscanf(text.c_str(), "%u\t%u\t%u\t%u\t%u\t%u", &tick, &order, &row, &speed, &tempo,
                            &framesPerTick),
                6);
      const bool first = tick != lastTick;
      if (first) {
        if (lastTick != ~0u) start += length;
        length = next;
        lastTick = tick;
      }
      next = framesPerTick;
      line(TickLine{text, tick, order, first, start, length});
    });
    ended = player::SongStopped;
    player::FreeModule();
  });
  return ended;
}

}  // namespace music_test
