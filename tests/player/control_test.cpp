// The player's start and its exit procedure.
#include <gtest/gtest.h>

#include "ems/ems.h"
#include "pc/cpu.h"
#include "pc/emulated_ems.h"
#include "player/internal/control.h"
#include "player/internal/dos_memory.h"
#include "player/internal/instrument.h"
#include "player/internal/loader.h"
#include "player/internal/module.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "support/machine_harness.h"
#include "support/s3m_builder.h"

namespace {

// Each test boots a machine and runs a small program under rt::RunProgram, then checks what the
// player left in its globals, in DOS memory, in EMS or on the console. The player's state is
// global and outlives both program and machine, so tests plant leftovers in it or read it after
// the program has ended. Loading a module comes after ems::EmsStart and player::InitPlayer.
TEST(InitPlayer, WithoutDosMemoryForTheTableEndsWithCodeOne) {
  support::TestHost host;
  pc::Boot(pc::Config{}, &host);
  const int code = rt::RunProgram([] {
    pc::Regs r;
    r.ax = 0x4800;
    r.bx = loader_test::LargestDosBlock();
    pc::Int(0x21, r);   // DOS has nothing left
    player::InitPlayer();
    ADD_FAILURE() << "InitPlayer came back";
  });
  EXPECT_EQ(code, player::kNoDosMemoryExitCode);
  EXPECT_EQ(host.console, " Hey D3I-Zuvevi needs some DOSmem (programmers info: lower PAS-heap !) \n");
}

// A second program in one process starts from a clean player, whatever the
// first left behind.
TEST(InitPlayer, ResetsWhatAnEarlierRunLeft) {
  player::OrderPosition = 3;
  player::LoadError = -4;
  player::PlaybackError = -7;
  support::TestHost host;
  pc::Boot(pc::Config{}, &host);
  rt::RunProgram([] { player::InitPlayer(); });
  EXPECT_EQ(player::OrderPosition, 0);
  EXPECT_EQ(player::LoadError, player::kNoError);
  EXPECT_EQ(player::PlaybackError, player::kNoError);
}

// DOS hands out its blocks as they were left. A load that fails before it
// reads a header (here: no file) still releases the table's sample places.
TEST(InitPlayer, TheTableNamesNoBlockBeforeTheFirstLoad) {
  loader_test::Drive drive;
  support::TestHost host;
  pc::Config config;
  config.drive = drive.path();
  pc::Boot(config, &host);
  uint32_t dosBefore = 0, dosAfter = 0;
  rt::RunProgram([&] {
    ems::EmsStart();
    pc::FarPtr leftOver{}, other{};
    ASSERT_TRUE(player::DosAlloc(leftOver, player::kInstrumentTableBytes));
    ASSERT_TRUE(player::DosAlloc(other, 16));
    // Fills the whole block with the other block's segment, so any word the table later reads as a
    // sample's place would name memory that belongs to someone else.
    for (uint32_t at = 0; at < player::kInstrumentTableBytes; at += 2) {
      pc::PokeW(leftOver.segment, uint16_t(at), other.segment);
    }
    const uint16_t leftOverSegment = leftOver.segment;
    player::DosFree(leftOver);
    player::InitPlayer();
    // The test proves something only if DOS gives the table the very block that was filled and
    // freed above.
    ASSERT_EQ(player::InstrumentTableSegment, leftOverSegment);
    dosBefore = loader_test::FreeDosParagraphs();
    EXPECT_FALSE(player::LoadModule("NONE.S3M"));
    dosAfter = loader_test::FreeDosParagraphs();
  });
  // A load that released a leftover segment would free the other block, and the free paragraphs
  // would rise.
  EXPECT_EQ(dosAfter, dosBefore) << "the other block stays allocated";
}

int chainedAfterPlayer = 0;

TEST(PlayerExit, FreesTheModuleAndGoesOnAlongTheChain) {
  loader_test::Drive drive;
  s3m_test::Module m;
  m.instruments.push_back(s3m_test::Sampled(s3m_test::Ramp(500)));
  m.patterns.push_back(s3m_test::BusyPattern(4));
  drive.Put("TEST.S3M", s3m_test::Build(m));
  chainedAfterPlayer = 0;
  support::TestHost host;
  pc::Config config;
  config.drive = drive.path();
  pc::Boot(config, &host);
  rt::RunProgram([] {
    // Set before InitPlayer, so the player's own exit procedure runs ahead of this one and has to
    // pass control on to it.
    rt::ExitProc = [] { ++chainedAfterPlayer; };
    ems::EmsStart();
    player::InitPlayer();
    ASSERT_TRUE(player::LoadModule("TEST.S3M"));
    // Shows that the module does hold EMS while the program runs; otherwise the zero handles after
    // the exit would prove nothing.
    ASSERT_EQ(pc::EmsOpenHandleCount(), 3);
  });
  EXPECT_EQ(chainedAfterPlayer, 1);
  EXPECT_FALSE(player::ModuleLoaded);
  EXPECT_EQ(pc::EmsOpenHandleCount(), 0);
}

}  // namespace
