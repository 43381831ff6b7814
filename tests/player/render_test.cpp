// The renderers on one channel with a sample of our own in a DOS block: what
// they add where, and what happens at the sample's end.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "blaster/sound_setup.h"
#include "pc/memory.h"
#include "player/internal/channel.h"
#include "player/internal/dos_memory.h"
#include "player/internal/mix_tables.h"
#include "player/internal/module.h"
#include "player/internal/output_buffers.h"
#include "player/internal/render.h"
#include "player/internal/ring_geometry.h"
#include "player/internal/sequencer.h"
#include "support/machine_harness.h"

namespace {

constexpr uint32_t kGuard = 1024;

// A playable part and a guard area of its own (not the loader's), so that
// what the renderer reads past the end shows.
struct Sample {
  std::vector<uint8_t> playable;
  uint8_t guardByte = 0xC0;
};

// One channel on a machine with the output blocks, at volume 64 through
// unsigned tables, one 45454 Hz block at a time and no tick inside it.
class RenderTest : public testing::Test {
 protected:
  void Run(const std::function<void()>& body) {
    loader_test::Drive drive;
    loader_test::RunProgram(drive, {}, [&] {
      ASSERT_TRUE(player::AllocateOutputBuffers());
      player::ModuleInfo.SignedSamples = false;
      player::ModuleInfo.Amplification = 127;
      player::ModuleInfo.ChannelCount = 1;
      player::BuildVolumeTable();
      player::BuildOutputTable(false);
      player::FramesPerTick = player::FramesLeftInTick = 60000;
      player::SongStopped = player::SongOver = false;
      player::Speed = player::TickCountdown = 6;
      body();
    });
  }

  // The sample in a DOS block; returns its segment.
  static uint16_t Place(const Sample& s) {
    pc::FarPtr block{};
    EXPECT_TRUE(player::DosAlloc(block, uint32_t(s.playable.size()) + kGuard));
    std::memcpy(pc::Ptr(block), s.playable.data(), s.playable.size());
    std::memset(pc::Ptr(block) + s.playable.size(), s.guardByte, kGuard);
    return block.segment;
  }

  static player::ChannelRecord& Channel(uint8_t type, uint16_t segment, uint16_t end, uint32_t step) {
    player::ChannelRecord& c = player::Channels[0];
    c = {};
    c.Active = true;
    c.ChannelType = type;
    c.SampleSegment = segment;
    c.Volume = 64;
    c.SampleEnd = end;
    c.Step = step;
    return c;
  }

  static void Shape(bool stereo) {
    blaster::SoundSetup.StereoOutput = stereo;
    player::SetRingGeometry(45454, stereo, 70, false);
  }

  static uint16_t Word(int i) {
    uint16_t w;
    std::memcpy(&w, pc::Ptr(player::MixAccumulator) + 2 * i, 2);
    return w;
  }
};

TEST_F(RenderTest, ALeftOnlyChannelLeavesEveryRightWordSilent) {
  Run([] {
    Shape(true);
    Channel(player::kLeftChannel, Place({std::vector<uint8_t>(2000, 255)}), 2000, 0x10000);
    player::RenderBlock();
    std::vector<uint8_t> out(player::BlockBytes);
    for (int f = 0; f < player::BlockBytes / 2; ++f) {
      ASSERT_EQ(Word(2 * f), 2048 + 127) << "frame " << f;
      ASSERT_EQ(Word(2 * f + 1), 2048) << "frame " << f;
    }
    EXPECT_EQ(player::OutputTable[Word(0)], 253);
    EXPECT_EQ(player::OutputTable[Word(1)], 127);
  });
}

// The end is looked at once per chunk: the chunk that crosses it plays the
// guard bytes to its end, and the channel stops after it.
TEST_F(RenderTest, AnUnloopedSampleSoundsOnIntoTheGuardAreaToTheChunksEnd) {
  Run([] {
    Shape(true);
    player::ChannelRecord& c = Channel(player::kRightChannel, Place({std::vector<uint8_t>(100, 255), 0xC0}), 100, 0x10000);
    player::RenderBlock();
    EXPECT_EQ(Word(2 * 99 + 1), 2048 + 127);
    EXPECT_EQ(Word(2 * 100 + 1), 2048 + 64) << "the first guard byte";
    EXPECT_EQ(Word(2 * 649 + 1), 2048 + 64) << "the chunk's last frame";
    EXPECT_FALSE(c.Active);
    player::RenderBlock();
    EXPECT_EQ(Word(1), 2048) << "stopped from the next chunk on";
  });
}

TEST_F(RenderTest, MonoLooksAtTheEndBeforeTheChunk) {
  Run([] {
    Shape(false);
    player::ChannelRecord& c = Channel(player::kLeftChannel, Place({std::vector<uint8_t>(100, 255), 0xC0}), 100, 0x10000);
    player::RenderBlock();
    EXPECT_EQ(Word(649), 2048 + 64) << "the guard plays to the chunk's end";
    EXPECT_TRUE(c.Active) << "the end is only seen before the next chunk";
    player::RenderBlock();
    EXPECT_FALSE(c.Active);
    EXPECT_EQ(Word(0), 2048) << "and that chunk is not mixed";
  });
}

// A loop of 10 bytes passed by a step of 25.5 bytes a frame: the position
// goes back by whole loops until it is inside the sample again, fraction kept.
TEST_F(RenderTest, ALoopedSampleWhoseStepIsLongerThanItsLoopWrapsBackInside) {
  Run([] {
    Shape(true);
    player::ChannelRecord& c = Channel(player::kLeftChannel, Place({std::vector<uint8_t>(20, 200)}), 20, 0x198000);
    c.Looped = true;
    c.LoopStart = 10;
    c.Position = 0x00004000;
    player::RenderBlock();
    const uint32_t travelled = 0x00004000 + 650u * 0x198000u;   // 16575 bytes on
    EXPECT_EQ(c.Position >> 16, 10 + ((travelled >> 16) - 20) % 10);
    EXPECT_EQ(c.Position & 0xFFFF, travelled & 0xFFFF);
    EXPECT_TRUE(c.Active);
  });
}

TEST_F(RenderTest, MonoWrapsALoopBeforeTheChunkItMixes) {
  Run([] {
    Shape(false);
    player::ChannelRecord& c = Channel(player::kLeftChannel, Place({std::vector<uint8_t>(20, 200)}), 20, 0x10000);
    c.Looped = true;
    c.LoopStart = 10;
    player::RenderBlock();
    EXPECT_EQ(c.Position >> 16, 650u) << "not wrapped after the chunk";
    player::RenderBlock();
    EXPECT_EQ(c.Position >> 16, 10u + (650 - 20) % 10 + 650) << "wrapped to 10, then 650 frames";
  });
}

TEST_F(RenderTest, ChannelsOfTypeThreeAndFourAreNotMixed) {
  Run([] {
    Shape(true);
    for (uint8_t type : {player::kAdlibMelodyChannel, player::kAdlibDrumChannel, uint8_t(0)}) {
      Channel(type, Place({std::vector<uint8_t>(2000, 255)}), 2000, 0x10000);
      player::RenderBlock();
      EXPECT_EQ(Word(0), 2048);
      EXPECT_EQ(Word(1), 2048);
    }
  });
}

TEST_F(RenderTest, AnInstrumentWithoutSampleDataPlaysSilence) {
  Run([] {
    Shape(true);
    player::ChannelRecord& c = Channel(player::kLeftChannel, 0, 2000, 0x10000);
    pc::PokeB(0, 10, 0xFF);   // what segment 0 holds must not be heard
    player::RenderBlock();
    EXPECT_EQ(Word(2 * 10), 2048);
    EXPECT_EQ(c.Position >> 16, 650u);
  });
}

}  // namespace
