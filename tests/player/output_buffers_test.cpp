// The ring's shape and the output blocks.
#include <gtest/gtest.h>

#include <string>

#include "player/internal/control.h"
#include "player/internal/dos_memory.h"
#include "player/internal/mix_tables.h"
#include "player/internal/output_buffers.h"
#include "player/internal/ring_geometry.h"
#include "player/player.h"
#include "support/machine_harness.h"

namespace {

struct ShapeCase {
  const char* name;
  uint16_t mixRate;
  bool stereo;
  bool halfRate;
  player::RingShape shape;
};

class RingShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(RingShape, CutsTheBufferIntoPowerOfTwoBlocks) {
  const ShapeCase& c = GetParam();
  const player::RingShape shape = player::RingShapeFor(c.mixRate, c.stereo, 70, c.halfRate);
  EXPECT_EQ(shape, c.shape);
  EXPECT_LT(shape.blockBytes * shape.blockCount * (c.halfRate ? 2 : 1), player::kDmaBufferBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RingShape,
    testing::Values(ShapeCase{"Stereo45454", 45454, true, false, {1300, 16}},
                    ShapeCase{"Stereo22727", 22727, true, false, {650, 32}},
                    ShapeCase{"Mono45454", 45454, false, false, {650, 32}},
                    ShapeCase{"Mono22222", 22222, false, false, {318, 64}},
                    ShapeCase{"StereoHalfRateOf45454", 22727, true, true, {650, 16}},
                    ShapeCase{"MonoLowestRateStopsAt128Blocks", 4000, false, false, {58, 128}},
                    ShapeCase{"MonoHalfOfTheLowestRate", 2000, false, true, {29, 64}}),
    [](const testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

TEST(RingGeometry, BlockOffsetsStepByTheBlock) {
  player::SetRingGeometry(45454, true, 70, false);
  EXPECT_EQ(player::BlockBytes, 1300);
  EXPECT_EQ(player::BlockCount, 16);
  EXPECT_EQ(player::BlockOffsets[1], 1300);
  EXPECT_EQ(player::BlockOffsets[15], 19500);
  EXPECT_EQ(player::BlockOffsets[16], 0);
}

TEST(DmaBufferPlace, StaysAtTheBlockStartWhenItCrossesNoPage) {
  EXPECT_EQ(player::DmaBufferIn(pc::Far(0x1000, 0)), pc::Far(0x1000, 0));
  // 18230h + 32,192 = 1FFF0h: the last paragraph that keeps the buffer below 20000h.
  EXPECT_EQ(player::DmaBufferIn(pc::Far(0x1823, 0)), pc::Far(0x1823, 0));
}

TEST(DmaBufferPlace, MovesToTheSecondHalfWhenTheFirstWouldReachTheNextPage) {
  EXPECT_EQ(player::DmaBufferIn(pc::Far(0x1824, 0)), pc::Far(0x1824 + 2012, 0));
  EXPECT_EQ(player::DmaBufferIn(pc::Far(0x1F00, 0)), pc::Far(0x1F00 + 2012, 0));
}

// Fills DOS memory below a 64 KB boundary so that the DMA block lands just
// before it, then allocates: the buffer moves past the boundary.
TEST(AllocateOutputBuffers, PlacesTheDmaBufferInsideOne64KPage) {
  loader_test::Drive drive;
  loader_test::RunProgram(drive, {}, [] {
    pc::FarPtr probe{}, filler{};
    ASSERT_TRUE(player::DosAlloc(probe, 16));
    const uint16_t first = probe.segment;   // where the next block would begin
    player::DosFree(probe);
    const uint16_t target = uint16_t(((first + 0x2000) & 0xF000) - 0x0100);   // 4 KB before a page boundary
    // The filler, then the VolumeTable, each with its arena header, then the DMA block at `target`.
    ASSERT_TRUE(player::DosAlloc(filler, uint32_t(target - first - 1 - (2080 + 1)) * 16));
    ASSERT_TRUE(player::AllocateOutputBuffers());
    ASSERT_EQ(player::DmaBlock.segment, target);
    EXPECT_EQ(player::DmaBuffer, pc::Far(uint16_t(target + 2012), 0));
    const uint32_t start = player::DmaBuffer.Linear();
    EXPECT_EQ(start >> 16, (start + player::kDmaBufferBytes - 1) >> 16);
  });
}

TEST(AllocateOutputBuffers, ASecondCallKeepsTheFirstBuffers) {
  loader_test::Drive drive;
  loader_test::RunProgram(drive, {}, [] {
    ASSERT_TRUE(player::AllocateOutputBuffers());
    const pc::FarPtr first = player::DmaBuffer;
    EXPECT_EQ(player::PlaybackError, player::kNoError);
    EXPECT_TRUE(player::AllocateOutputBuffers());
    EXPECT_EQ(player::PlaybackError, player::kAlreadySetUp);
    EXPECT_EQ(player::DmaBuffer, first);
  });
}

TEST(AllocateOutputBuffers, WithoutA386Fails) {
  loader_test::Drive drive;
  loader_test::RunProgram(drive, {}, [] {
    player::Cpu386 = false;
    EXPECT_FALSE(player::AllocateOutputBuffers());
    EXPECT_EQ(player::PlaybackError, player::kNeed386);
    EXPECT_FALSE(player::OutputBuffersAllocated);
  });
}

// Each of the three blocks refused in turn (DOS left with room for the
// blocks before it only): nothing stays allocated.
TEST(AllocateOutputBuffers, ARefusedBlockLeavesNoneOfTheOthers) {
  constexpr uint16_t kVolume = 2080 + 1, kDma = 4026 + 1;   // paragraphs with their arena headers
  for (uint16_t room : {uint16_t(kVolume - 2), uint16_t(kVolume + kDma - 2), uint16_t(kVolume + kDma + 2011)}) {
    SCOPED_TRACE(room);
    loader_test::Drive drive;
    loader_test::RunProgram(drive, {}, [room] {
      pc::FarPtr hog{};
      ASSERT_TRUE(player::DosAlloc(hog, uint32_t(loader_test::LargestDosBlock() - room - 1) * 16));
      ASSERT_EQ(loader_test::LargestDosBlock(), room);
      EXPECT_FALSE(player::AllocateOutputBuffers());
      EXPECT_EQ(player::PlaybackError, player::kNotEnoughMemory);
      EXPECT_EQ(loader_test::LargestDosBlock(), room);
      EXPECT_TRUE(player::VolumeTable.IsNull());
      EXPECT_TRUE(player::DmaBlock.IsNull());
      EXPECT_FALSE(player::OutputBuffersAllocated);
    });
  }
}

}  // namespace
