// The committed module through the show's own loader on the virtual PC, with
// expanded memory and without it, as the show runs with --no-ems.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "committed_module.h"
#include "ems/ems.h"
#include "pc/cpu.h"
#include "pc/machine.h"
#include "player/internal/control.h"
#include "player/internal/instrument.h"
#include "player/internal/loader.h"
#include "player/internal/module.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "settings/settings.h"
#include "support/test_host.h"

namespace {

// Bytes of the largest block DOS could give now.
uint32_t LargestDosBlockBytes() {
  pc::Regs r;
  r.ax = 0x4800;
  r.bx = 0xFFFF;
  pc::Int(0x21, r);
  return uint32_t(r.bx) * 16;
}

struct Loaded {
  bool ok = false;
  int16_t error = 0;
  player::ModuleInfoRecord info;
  std::vector<uint8_t> orders;
  std::vector<uint32_t> playable;       // per instrument
  int samplesInEms = 0;
  int patternsInEms = 0;
  uint32_t largestFreeBlock = 0;        // after the load
  std::string console;
};

Loaded LoadCommitted(bool ems) {
  pc::Config config;
  config.drive = music_test::MusicFolder();
  config.ems = ems;
  support::TestHost host;
  pc::Boot(config, &host);
  Loaded loaded;
  rt::RunProgram([&] {
    ems::EmsStart();
    player::InitPlayer();
    loaded.ok = player::LoadModule(settings::kModuleFileName);
    loaded.error = player::LoadError;
    loaded.info = player::ModuleInfo;
    loaded.largestFreeBlock = LargestDosBlockBytes();
    loaded.orders.assign(player::OrderList.begin(), player::OrderList.begin() + loaded.info.OrderCount);
    for (int n = 1; n <= loaded.info.InstrumentCount; ++n) {
      loaded.playable.push_back(player::PlayableLength(n));
      loaded.samplesInEms += player::SampleInEms(player::InstrumentSampleSegment(n)) ? 1 : 0;
    }
    for (int p = 0; p < loaded.info.PatternCount; ++p) {
      loaded.patternsInEms += player::PatternInEms(player::PatternTable[static_cast<size_t>(p)]) ? 1 : 0;
    }
    player::FreeModule();
  });
  loaded.console = host.console;
  return loaded;
}

TEST(MusicLoad, LoaderReadsTheModuleWithAndWithoutExpandedMemory) {
  const music::Module& file = music_test::CommittedModule();
  for (bool ems : {true, false}) {
    SCOPED_TRACE(ems ? "with EMS" : "without EMS");
    const Loaded loaded = LoadCommitted(ems);
    ASSERT_TRUE(loaded.ok) << "LoadError " << loaded.error << ": " << loaded.console;
    EXPECT_EQ(loaded.error, player::kNoError);
    EXPECT_EQ(loaded.info.Title, file.title);
    EXPECT_DOUBLE_EQ(loaded.info.TrackerVersion, 3.2);
    EXPECT_EQ(loaded.info.ChannelCount, music::ChannelCount(file));
    EXPECT_EQ(loaded.info.PatternCount, file.patterns.size());
    EXPECT_EQ(loaded.info.Amplification, file.masterVolume & 0x7F);
    EXPECT_EQ(loaded.orders, file.orders);
    ASSERT_EQ(loaded.playable.size(), file.instruments.size());
    for (size_t i = 0; i < file.instruments.size(); ++i) {
      EXPECT_EQ(loaded.playable[i], file.instruments[i].data.size()) << file.instruments[i].name;
    }
    const int expectedInEms = ems ? static_cast<int>(file.instruments.size()) : 0;
    EXPECT_EQ(loaded.samplesInEms, expectedInEms);
    EXPECT_EQ(loaded.patternsInEms, ems ? static_cast<int>(file.patterns.size()) : 0);
  }
}

// Without EMS the module shares conventional memory with the player's output
// buffers (volume table, DMA block and mixing accumulator, about 127 KB), which
// it takes after the load; the rest is the show's headroom.
TEST(MusicLoad, LeavesRoomForTheOutputBuffersWithoutExpandedMemory) {
  const Loaded loaded = LoadCommitted(false);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_GE(loaded.largestFreeBlock, 150u * 1024);
}

}  // namespace
