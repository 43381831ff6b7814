// Real songs step from their start to their end, and every module the loader
// accepts, however odd, steps through 100,000 ticks inside its tables,
// patterns and samples (the sanitizer build checks every access besides).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/internal/control.h"
#include "player/internal/sequencer.h"
#include "song_stepper.h"
#include "support/song_steps.h"

namespace {

using namespace sequencer_test;
using s3m_test::Module;

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> RealModules() {
  std::vector<std::filesystem::path> files = {std::filesystem::path(INTRO_SOURCE_DIR) / "music" / "kelm_m12.s3m"};
  for (const char* dir : {INTRO_FIXTURES_DIR, INTRO_SOURCE_DIR "/fuzz/corpus"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() == ".s3m") files.push_back(entry.path());
    }
  }
  return files;
}

TEST(SongBounds, RealModulesStepToTheirEndAndThenLoopWithinBounds) {
  for (const auto& path : RealModules()) {
    SCOPED_TRACE(path.filename().string());
    bool stopped = false;
    std::string broken = "not loaded";
    loader_test::LoadFile(ReadFile(path), {}, [&] {
      if (!player::ModuleLoaded) return;
      player::MixRate = 45454;
      player::LoopSong = false;
      player::StartSequencer();
      for (int t = 0; t < 2'000'000 && !player::SongStopped; ++t) player::SequenceTick();
      stopped = player::SongStopped;
      broken = song_steps::StepWithinBounds(100000);
    });
    EXPECT_TRUE(stopped) << "the song reaches its end";
    EXPECT_EQ(broken, "");
  }
}

// Modules no tracker writes: every command with parameters that walk the
// edges, speeds and tempos of 0, a global volume of 255, instrument numbers
// beyond the table, semitones 12 to 15, C2 speeds of 1 and 65535, offsets
// past the end, order entries beyond the pattern table.
Module OddModule(int seed) {
  Module m;
  m.channels = Module::MakeChannels(32);
  m.initialSpeed = uint8_t(seed % 3);
  m.initialTempo = uint8_t(seed * 37 % 64);
  m.globalVolume = uint8_t(seed % 2 == 0 ? 255 : 64);
  m.flags = seed % 4 == 1 ? 0x10 : 0;
  m.instruments = {s3m_test::Sampled(s3m_test::Ramp(300)), s3m_test::Looped(s3m_test::Ramp(700), 10, 11),
                   s3m_test::Sampled({})};
  m.instruments[0].c2Speed = 1;
  m.instruments[1].c2Speed = 65535;
  m.instruments[2].type = 2;
  m.instruments[2].c2Speed = 5000;
  m.patterns.resize(3);
  uint32_t random = uint32_t(seed) * 2654435761u + 1;
  auto next = [&random](uint32_t range) {
    random = random * 1103515245u + 12345u;
    return (random >> 8) % range;
  };
  for (auto& pattern : m.patterns) {
    for (auto& row : pattern.rows) {
      for (uint8_t c = 0; c < 32; ++c) {
        if (next(3) == 0) continue;
        static const int kNotes[] = {-1, 0xFE, 0xFF, 0x00, 0x0F, 0x4C, 0x5D, 0x9B, 0xFB, 0x50};
        const int note = kNotes[next(10)];
        const int instrument = int(next(6) == 0 ? 200 : next(5));
        const int volume = next(4) == 0 ? int(next(256)) : -1;
        const int command = next(5) == 0 ? -1 : int(next(28));
        row.push_back(Cell(c, note, note < 0 ? 0 : instrument, volume, command, int(next(256))));
      }
    }
  }
  m.orders = {0, 253, 1, 120, 2, 254, 0, 255, 1};
  return m;
}

TEST(SongBounds, OddModulesStepWithinBounds) {
  for (int seed = 0; seed < 12; ++seed) {
    SCOPED_TRACE(seed);
    std::string broken = "not loaded";
    const auto loaded = loader_test::LoadFile(s3m_test::Build(OddModule(seed)), loader_test::WithEms(seed % 2 ? 3 : 256),
                                              [&] {
                                                if (player::ModuleLoaded) broken = song_steps::StepWithinBounds(100000);
                                              });
    EXPECT_EQ(broken, "") << loaded.error;
  }
}

}  // namespace
