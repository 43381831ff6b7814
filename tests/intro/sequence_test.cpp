// The whole run on a booted machine: the order of its steps, what it changes
// for the scenes, and what it puts back.
#include <gtest/gtest.h>

#include <filesystem>

#include "intro/driver_state.h"
#include "intro/fatal_error.h"
#include "intro/intro.h"
#include "intro/machine_state.h"
#include "intro/sequence.h"
#include "pc/cpu.h"
#include "pc/keyboard.h"
#include "pc/pit.h"
#include "pc/ports.h"
#include "pc/vga_card.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "settings/settings.h"
#include "support/scratch_dir.h"
#include "support/scripted_machine.h"

namespace {

struct SequenceRun {
  int exitCode = -1;
  bool returned = false;
  intro::DosTime timeAtEnd;
  uint8_t maskAtEnd = 0;
  uint8_t modeAtEnd = 0;
  bool cursorShownAtEnd = false;
  bool cursorShownAtTheMenu = true;
  std::vector<pc::PortAccess> trace;
  std::vector<intro::DosTime> timesSet;   // by int 21h, 2Dh, in order
};

// Runs the program to its end. Nothing plays music here, so the test stands
// in for it: once the scenes are on, the order position is past the end of
// every scene, so each ends as soon as it may.
SequenceRun RunIntro(support::TestHost& host, bool pretendDpmi = false) {
  intro_test::BootWithKeys(host, pretendDpmi);
  host.onPoll = [] {
    if (pc::VideoMode() == 0x13) player::OrderPosition = 24;
  };
  SequenceRun run;
  host.onKeyWanted = [&run] { run.cursorShownAtTheMenu = pc::CaptureFrame().CursorVisible(); };
  const pc::FarPtr dos = pc::GetVector(0x21);
  pc::SetVector(0x21, pc::RegisterNative("test time watch", [&run, dos](pc::Regs& r) {
                  if (r.ah() == 0x2D) run.timesSet.push_back({r.ch(), r.cl(), r.dh(), r.dl()});
                  pc::CallInterruptHandler(dos, r);
                }));
  pc::TracePorts(true);
  run.exitCode = rt::RunProgram([&] {
    intro::Main();
    run.returned = true;
    run.timeAtEnd = intro::GetDosTime();
    run.maskAtEnd = pc::In(0x21);
    run.modeAtEnd = pc::VideoMode();
    run.cursorShownAtEnd = pc::CaptureFrame().CursorVisible();
  });
  run.trace = pc::PortTrace();
  pc::TracePorts(false);
  return run;
}

size_t Find(const std::vector<pc::PortAccess>& trace, size_t from, uint16_t port, bool write) {
  for (size_t i = from; i < trace.size(); ++i) {
    if (trace[i].port == port && trace[i].write == write) return i;
  }
  return trace.size();
}

TEST(Sequence, AMissingModuleEndsAfterTheMenuWithTheLoadersMessage) {
  support::TestHost host("1");
  const support::ScratchDir empty("no_module");
  pc::Config config;
  config.drive = empty.path();
  pc::Boot(config, &host);
  const int exitCode = rt::RunProgram(intro::Main);
  EXPECT_EQ(exitCode, intro::kFailedExitCode);
  EXPECT_NE(host.console.find(" File does not exist. PROGRAM HALTED."), std::string::npos);
  EXPECT_EQ(host.console.find(intro::kCreditLine), std::string::npos);
}

TEST(Sequence, RunsFromTheMenuToTheCreditLine) {
  support::TestHost host("F1,F1,1");
  const SequenceRun run = RunIntro(host);

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.returned);
  EXPECT_EQ(settings::SetupMethod, 1);
  EXPECT_EQ(settings::RetraceWait, 1);
  EXPECT_NE(host.console.find("' loaded ... (was saved with ST3.20)\n"), std::string::npos);
  EXPECT_NE(host.console.find(intro::kCreditLine), std::string::npos);
  EXPECT_EQ(host.console.find("Warning!"), std::string::npos);
  EXPECT_EQ(run.modeAtEnd, 0x03);
  EXPECT_FALSE(run.cursorShownAtTheMenu);
  EXPECT_TRUE(run.cursorShownAtEnd);
  EXPECT_EQ(run.maskAtEnd & 0x02, 0);
  // The headless clock starts at 20:00:00; the scenes ran at 00:01:00 and
  // the clock goes on from where it stood before them.
  ASSERT_EQ(run.timesSet.size(), 2u);
  EXPECT_EQ(run.timesSet[0], (intro::DosTime{0, 1, 0, 0}));
  EXPECT_EQ(run.timesSet[1].hour, 20);
  EXPECT_EQ(run.timesSet[1].minute, 0);
  EXPECT_LE(run.timesSet[1].second, 2);
  EXPECT_EQ(run.timeAtEnd.hour, 20);
  EXPECT_EQ(run.timeAtEnd.minute, 0);
  EXPECT_LE(run.timeAtEnd.second, 2);
}

TEST(Sequence, FadesInSixtyFourStepsThenMasksTheKeyboardForTheScenes) {
  support::TestHost host("1");
  const SequenceRun run = RunIntro(host);
  const auto& trace = run.trace;

  // The fade: 64 levels of 64 entries, each entry written with its index,
  // one level a retrace; then IRQ1 is masked.
  const size_t fadeStart = Find(trace, 0, 0x3C8, true);
  const size_t maskRead = Find(trace, fadeStart, 0x21, false);
  ASSERT_LT(maskRead, trace.size());
  size_t fadeWrites = 0;
  for (size_t i = fadeStart; i < maskRead; ++i) fadeWrites += trace[i].write && trace[i].port == 0x3C8;
  EXPECT_EQ(fadeWrites, 64u * 64u);
  const pc::Time fadeTime = trace[maskRead].time - trace[fadeStart].time;
  EXPECT_GT(fadeTime, 63 * pc::kRefreshPeriod);
  EXPECT_LT(fadeTime, 65 * pc::kRefreshPeriod);

  const size_t maskWrite = Find(trace, maskRead, 0x21, true);
  ASSERT_LT(maskWrite, trace.size());
  EXPECT_EQ(trace[maskWrite].value, trace[maskRead].value | 0x02);
  // Port 60h is read once after scene A and once after scene B.
  const size_t escTestAfterA = Find(trace, maskWrite, 0x60, false);
  const size_t escTestAfterB = Find(trace, escTestAfterA + 1, 0x60, false);
  ASSERT_LT(escTestAfterB, trace.size());
  EXPECT_EQ(Find(trace, escTestAfterB + 1, 0x60, false), trace.size());
  const size_t unmaskRead = Find(trace, escTestAfterB, 0x21, false);
  const size_t unmaskWrite = Find(trace, unmaskRead, 0x21, true);
  ASSERT_LT(unmaskWrite, trace.size());
  EXPECT_EQ(trace[unmaskWrite].value, trace[unmaskRead].value & 0xFD);
}

struct BetweenScenesCase {
  const char* name;
  uint8_t code;         // what the keyboard sends during scene A
  bool lastScenesRun;   // scenes B and C follow
};

class KeyDuringSceneA : public testing::TestWithParam<BetweenScenesCase> {};

TEST_P(KeyDuringSceneA, OnlyEscsPressCodeSkipsTheOtherScenes) {
  const BetweenScenesCase& c = GetParam();
  support::TestHost host("1");
  intro_test::BootWithKeys(host, false);
  bool sent = false;
  host.onPoll = [&] {
    if (pc::VideoMode() != 0x13) return;
    if (!sent) pc::KeyboardReceive(c.code);
    sent = true;
    player::OrderPosition = 24;
  };
  const int exitCode = rt::RunProgram(intro::Main);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(host.console.find(" Frames per second\n") != std::string::npos, c.lastScenesRun);
  // Either way the machine is put back and the credit line printed.
  EXPECT_NE(host.console.find(intro::kCreditLine), std::string::npos);
  EXPECT_EQ(pc::PitDivisor(0), 65535u);
  EXPECT_EQ(pc::VideoMode(), 0x03);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, KeyDuringSceneA,
    testing::Values(BetweenScenesCase{"EscPress", 0x01, false}, BetweenScenesCase{"EscRelease", 0x81, true},
                    BetweenScenesCase{"SpacePress", 0x39, true}),
    [](const testing::TestParamInfo<BetweenScenesCase>& param) { return std::string(param.param.name); });

TEST(Sequence, EscInTheMenuEndsAtOnce) {
  support::TestHost host("ESC");
  const SequenceRun run = RunIntro(host);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.returned);
  EXPECT_EQ(host.console.find(intro::kCreditLine), std::string::npos);
  EXPECT_EQ(Find(run.trace, 0, 0x3C8, true), run.trace.size()) << "no fade";
}

TEST(Sequence, TheKeyThatEndsTheWarningIsTheMenusFirstKey) {
  // Method 3 then asks for the card by hand, once the module has loaded.
  support::TestHost host("3,@1:4,@1.1:2,@1.2:1,@1.3:5,@1.4:7");
  const SequenceRun run = RunIntro(host, true);
  EXPECT_TRUE(run.returned);
  EXPECT_EQ(settings::SetupMethod, 3);
  EXPECT_NE(host.console.find("Warning! It is DOS intro! In Windows intro work very slow!"), std::string::npos);
}

}  // namespace
