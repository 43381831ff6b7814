// The run-time's heap: paragraph blocks, the free list, mark and release, and
// the heap-overflow end.
#include "rt/runtime.h"
#include "support/dos_machine.h"
#include "support/test_host.h"

namespace {

using namespace pc_dos_test;

class HeapTest : public testing::Test {
 protected:
  void SetUp() override { pc::Boot(pc::Config{}); }
};

TEST_F(HeapTest, BlocksAreWholeParagraphsAtOffsetZero) {
  EXPECT_EQ(rt::MemAvail(), rt::kHeapLimit);
  EXPECT_EQ(rt::MaxAvail(), rt::kHeapLimit);
  const pc::FarPtr a = rt::GetMem(6);
  const pc::FarPtr b = rt::GetMem(64000);
  const pc::FarPtr c = rt::GetMem(17);
  for (pc::FarPtr p : {a, b, c}) EXPECT_EQ(p.offset, 0);
  EXPECT_EQ(b.segment, a.segment + 1);
  EXPECT_EQ(c.segment, b.segment + 4000);
  EXPECT_EQ(rt::MemAvail(), rt::kHeapLimit - 16 - 64000 - 32);

  // The whole heap lies inside the program's block, below DOS's free memory.
  const uint16_t psp = DosAx(0x6200).bx;
  const uint16_t blockEnd = uint16_t(psp + pc::PeekW(psp - 1, 3));
  EXPECT_GT(a.segment, psp);
  EXPECT_LE(a.segment + rt::kHeapLimit / 16, blockEnd);
  EXPECT_EQ(pc::PeekW(psp, 2), blockEnd);
}

TEST_F(HeapTest, FreedBlocksAreReusedLowestFirstAndJoinTheTop) {
  const pc::FarPtr a = rt::GetMem(1600);
  const pc::FarPtr b = rt::GetMem(800);
  const pc::FarPtr c = rt::GetMem(1600);
  rt::FreeMem(b, 800);
  EXPECT_EQ(rt::MaxAvail(), rt::kHeapLimit - 4000);
  EXPECT_EQ(rt::MemAvail(), rt::kHeapLimit - 3200);

  const pc::FarPtr inHole = rt::GetMem(640);
  EXPECT_EQ(inHole, b);
  EXPECT_EQ(rt::GetMem(161).segment, c.segment + 100);   // the 160 left in the hole are too few
  const pc::FarPtr rest = rt::GetMem(160);
  EXPECT_EQ(rest.segment, b.segment + 40);

  // Giving everything back in any order empties the heap.
  rt::FreeMem(c, 1600);
  rt::FreeMem(a, 1600);
  rt::FreeMem(rest, 160);
  rt::FreeMem(inHole, 640);
  rt::FreeMem(pc::Far(uint16_t(c.segment + 100), 0), 161);
  EXPECT_EQ(rt::MemAvail(), rt::kHeapLimit);
  EXPECT_EQ(rt::MaxAvail(), rt::kHeapLimit);
  EXPECT_EQ(rt::GetMem(1), a);
}

TEST_F(HeapTest, ReleaseFreesEverythingAboveTheMark) {
  const pc::FarPtr below = rt::GetMem(6);   // a block that outlives the scenes
  const uint32_t available = rt::MemAvail();
  // Three scenes one after the other, each with its two pages and work arrays.
  for (int scene = 0; scene < 3; ++scene) {
    const pc::FarPtr mark = rt::Mark();
    const pc::FarPtr first = rt::GetMem(4000);
    EXPECT_EQ(first, mark);
    rt::GetMem(64000);
    const pc::FarPtr freed = rt::GetMem(2000);
    rt::GetMem(64000);
    rt::FreeMem(freed, 2000);   // a hole above the mark goes too
    rt::Release(mark);
    EXPECT_EQ(rt::MemAvail(), available);
    EXPECT_EQ(rt::MaxAvail(), available);
  }
  EXPECT_EQ(rt::Mark().segment, below.segment + 1);

  // A hole below the mark stays free; releasing to a mark above the top does nothing.
  const pc::FarPtr hole = rt::GetMem(160);
  rt::GetMem(16);
  rt::FreeMem(hole, 160);
  const pc::FarPtr mark = rt::Mark();
  EXPECT_EQ(rt::GetMem(320), mark);   // too big for the hole
  rt::Release(mark);
  EXPECT_EQ(rt::MemAvail(), available - 16);
  rt::Release(pc::Far(uint16_t(mark.segment + 100), 0));
  EXPECT_EQ(rt::Mark(), mark);
  EXPECT_EQ(rt::GetMem(160), hole);
}

struct BadHeapCase {
  const char* name;
  void (*misuse)();
  int error;
};

class HeapEndTest : public testing::TestWithParam<BadHeapCase> {};

int exitRuns = 0;
rt::ExitProcedure savedExit = nullptr;
void CountingExit() {
  rt::ExitProc = savedExit;
  ++exitRuns;
}

TEST_P(HeapEndTest, EndsWithARunTimeErrorThroughTheExitChain) {
  support::TestHost host;
  pc::Boot(pc::Config{}, &host);
  exitRuns = 0;
  const int code = rt::RunProgram([] {
    savedExit = rt::ExitProc;
    rt::ExitProc = CountingExit;
    GetParam().misuse();
  });
  EXPECT_EQ(code, GetParam().error);
  EXPECT_EQ(exitRuns, 1);
  EXPECT_NE(host.console.find("Runtime error " + std::to_string(GetParam().error) + " at 0000:0000."),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Misuse, HeapEndTest,
    testing::Values(
        BadHeapCase{"Overflow", [] { rt::GetMem(150000); rt::GetMem(50001); }, 203},
        BadHeapCase{"MoreThanTheWholeHeap", [] { rt::GetMem(rt::kHeapLimit + 1); }, 203},
        BadHeapCase{"FreedTwice",
                    [] {
                      const pc::FarPtr p = rt::GetMem(100);
                      rt::GetMem(100);
                      rt::FreeMem(p, 100);
                      rt::FreeMem(p, 100);
                    },
                    204},
        BadHeapCase{"FreedNeverAllocated", [] { rt::FreeMem(rt::GetMem(16), 32); }, 204},
        BadHeapCase{"NotABlockAddress", [] { rt::FreeMem(pc::Far(rt::GetMem(32).segment, 8), 16); }, 204}),
    [](const testing::TestParamInfo<BadHeapCase>& param) { return std::string(param.param.name); });

TEST_F(HeapTest, TheWholeHeapCanBeHadExactly) {
  rt::GetMem(150000);
  EXPECT_EQ(rt::MaxAvail(), 50000u);
  rt::GetMem(50000);
  EXPECT_EQ(rt::MemAvail(), 0u);
}

}  // namespace
