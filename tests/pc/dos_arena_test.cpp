// The DOS memory arena: blocks from the memory control block chain in memory.
#include <vector>

#include "support/dos_machine.h"

namespace {

using namespace pc_dos_test;

class DosMemoryTest : public testing::Test {
 protected:
  void SetUp() override { pc::Boot(pc::Config{}); }

  static uint16_t Allocate(uint16_t paragraphs) {
    pc::Regs r = DosAx(0x4800, paragraphs);
    EXPECT_FALSE(r.carry()) << "allocating " << paragraphs;
    return r.ax;
  }
  static pc::Regs Free(uint16_t segment) { return DosAx(0x4900, 0, 0, 0, segment); }
  static uint16_t Largest() {
    pc::Regs r = DosAx(0x4800, 0xFFFF);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 8);
    return r.bx;
  }

  struct Block {
    uint16_t segment;
    char kind;
    uint16_t owner;
    uint16_t size;
  };
  // The chain as it stands in memory, from the first control block.
  static std::vector<Block> Chain() {
    std::vector<Block> chain;
    uint16_t segment = 0x0100;
    for (;;) {
      const Block block{segment, char(pc::PeekB(segment, 0)), pc::PeekW(segment, 1), pc::PeekW(segment, 3)};
      chain.push_back(block);
      if (block.kind != 'M') break;
      segment = uint16_t(segment + 1 + block.size);
    }
    return chain;
  }
};

TEST_F(DosMemoryTest, TheChainCoversConventionalMemoryAndLeavesMostOfItFree) {
  const std::vector<Block> chain = Chain();
  ASSERT_GE(chain.size(), 3u);
  EXPECT_EQ(chain.back().kind, 'Z');
  EXPECT_EQ(chain.back().segment + 1 + chain.back().size, 0xA000);
  EXPECT_EQ(chain.back().owner, 0);
  // The program's block holds its PSP right behind its control block and
  // names its environment, which lies in a block of the chain too.
  const uint16_t psp = DosAx(0x6200).bx;
  bool pspBlock = false, environmentBlock = false;
  const uint16_t environment = pc::PeekW(psp, 0x2C);
  for (const Block& block : chain) {
    pspBlock |= block.segment + 1 == psp && block.owner == psp;
    environmentBlock |= block.segment + 1 == environment && block.owner == psp;
  }
  EXPECT_TRUE(pspBlock);
  EXPECT_TRUE(environmentBlock);
  EXPECT_GE(Largest() * 16u, 400u * 1024u);
}

TEST_F(DosMemoryTest, BlocksComeFirstFitAndFreedNeighboursJoin) {
  const uint16_t largestAtBoot = Largest();
  const uint16_t a = Allocate(100);
  const uint16_t b = Allocate(200);
  const uint16_t c = Allocate(300);
  EXPECT_EQ(b, a + 101);
  EXPECT_EQ(c, b + 201);
  EXPECT_EQ(pc::PeekB(a - 1, 0), 'M');
  EXPECT_EQ(pc::PeekW(a - 1, 1), DosAx(0x6200).bx);
  EXPECT_EQ(pc::PeekW(a - 1, 3), 100);

  // A smaller block goes into the first hole that fits; a bigger one past it.
  ASSERT_FALSE(Free(b).carry());
  const uint16_t inHole = Allocate(150);
  EXPECT_EQ(inHole, b);
  const uint16_t pastHole = Allocate(60);
  EXPECT_EQ(pastHole, c + 301);

  // Freeing a and the block in b's place joins them with the 49-paragraph
  // rest between: one free block of 100 + 1 + 150 + 1 + 49 paragraphs.
  ASSERT_FALSE(Free(a).carry());
  ASSERT_FALSE(Free(inHole).carry());
  const uint16_t joined = Allocate(301);
  EXPECT_EQ(joined, a);

  // Everything freed, in any order: one free block again, as at boot.
  for (uint16_t segment : {c, joined, pastHole}) ASSERT_FALSE(Free(segment).carry());
  EXPECT_EQ(Largest(), largestAtBoot);
  EXPECT_EQ(Chain().size(), 3u);
}

TEST_F(DosMemoryTest, ARefusalReportsTheLargestFreeBlock) {
  const uint16_t largest = Largest();
  const uint16_t a = Allocate(1000);
  Allocate(1000);
  ASSERT_FALSE(Free(a).carry());
  // Two free blocks now: the 1000-paragraph hole and the rest at the top.
  EXPECT_EQ(Largest(), largest - 2002);
  const uint16_t top = Allocate(largest - 2002);
  pc::Regs refused = DosAx(0x4800, 1001);
  EXPECT_TRUE(refused.carry());
  EXPECT_EQ(refused.ax, 8);
  EXPECT_EQ(refused.bx, 1000);
  EXPECT_EQ(pc::PeekB(top - 1, 0), 'Z');
}

TEST_F(DosMemoryTest, FreeingWhatIsNoBlockIsRefused) {
  const uint16_t a = Allocate(10);
  for (uint16_t bad : {uint16_t(a + 1), uint16_t(0x0000), uint16_t(0xB800), uint16_t(a - 1)}) {
    pc::Regs r = Free(bad);
    EXPECT_TRUE(r.carry()) << std::hex << bad;
    EXPECT_EQ(r.ax, 9) << std::hex << bad;
  }
  ASSERT_FALSE(Free(a).carry());
  pc::Regs twice = Free(a);
  EXPECT_TRUE(twice.carry());
  EXPECT_EQ(twice.ax, 9);
}

TEST_F(DosMemoryTest, ResizeShrinksAndGrowsIntoTheFreeBlockBehind) {
  const uint16_t a = Allocate(100);
  // Shrinking gives the tail back to DOS.
  EXPECT_FALSE(DosAx(0x4A00, 40, 0, 0, a).carry());
  EXPECT_EQ(pc::PeekW(a - 1, 3), 40);
  const uint16_t behind = Allocate(20);
  EXPECT_EQ(behind, a + 41);

  // Growing needs a free block right behind.
  pc::Regs refused = DosAx(0x4A00, 41, 0, 0, a);
  EXPECT_TRUE(refused.carry());
  EXPECT_EQ(refused.ax, 8);
  EXPECT_EQ(refused.bx, 40);
  ASSERT_FALSE(Free(behind).carry());
  EXPECT_FALSE(DosAx(0x4A00, 200, 0, 0, a).carry());
  EXPECT_EQ(pc::PeekW(a - 1, 3), 200);
  EXPECT_EQ(Allocate(10), a + 201);
}

TEST_F(DosMemoryTest, ABrokenChainIsReportedNotFollowed) {
  const uint16_t a = Allocate(10);
  pc::PokeB(a - 1, 0, 'X');
  pc::Regs r = DosAx(0x4800, 10);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 7);
}

}  // namespace
