// The player's start and its exit procedure.
#include <gtest/gtest.h>

#include "ems/ems.h"
#include "machine_harness.h"
#include "pc/cpu.h"
#include "pc/ems_manager.h"
#include "pc/runtime.h"
#include "player/control.h"
#include "player/instrument.h"
#include "player/loader.h"
#include "player/module.h"
#include "s3m_writer.h"

namespace {

TEST(InitPlayer, WithoutDosMemoryForTheTableEndsWithCodeOne) {
  loader_test::ConsoleHost host;
  pc::Boot(pc::Config{}, &host);
  const int code = pc::RunProgram([] {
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

int chainedAfterPlayer = 0;

TEST(PlayerExit, FreesTheModuleAndGoesOnAlongTheChain) {
  loader_test::Drive drive;
  s3m_test::Module m;
  m.instruments.push_back(s3m_test::Sampled(s3m_test::Ramp(500)));
  m.patterns.push_back(s3m_test::BusyPattern(4));
  drive.Put("TEST.S3M", s3m_test::Build(m));
  chainedAfterPlayer = 0;
  loader_test::ConsoleHost host;
  pc::Config config;
  config.drive = drive.path();
  pc::Boot(config, &host);
  pc::RunProgram([] {
    rt::ExitProc = [] { ++chainedAfterPlayer; };
    ems::EmsStart();
    player::InitPlayer();
    ASSERT_TRUE(player::LoadModule("TEST.S3M"));
    ASSERT_EQ(pc::EmsOpenHandleCount(), 3);
  });
  EXPECT_EQ(chainedAfterPlayer, 1);
  EXPECT_FALSE(player::ModuleLoaded);
  EXPECT_EQ(pc::EmsOpenHandleCount(), 0);
}

}  // namespace
