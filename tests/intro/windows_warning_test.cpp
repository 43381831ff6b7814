// Windows and DPMI detection, and the warning that follows it.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "intro/windows_warning.h"
#include "pc/cpu.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/vga_card.h"
#include "rt/runtime.h"
#include "support/scripted_machine.h"

namespace {

// Checks detection and warning separately. The detection cases replace the int 2Fh handler with
// one that logs each AX and gives scripted answers, so both the verdict and the order of the
// questions are compared. The warning tests leave that handler alone and let the boot helper
// pretend DPMI or not, then measure the effects through the screen, the retrace count, the port
// trace and the key queues.
struct DetectCase {
  const char* name;
  std::map<uint16_t, uint16_t> answers;   // AX on entry -> AX on return; others unchanged
  std::vector<uint16_t> calls;
  bool detected;
};

class DetectWindowsTest : public testing::TestWithParam<DetectCase> {};

TEST_P(DetectWindowsTest, AsksInOrderAndStopsAtTheFirstYes) {
  const DetectCase& c = GetParam();
  support::TestHost host("");
  intro_test::BootWithKeys(host);
  std::vector<uint16_t> calls;
  // Installed after the boot so that it is the handler in force. An AX without an entry comes back
  // unchanged, as when nobody answers the call, and that has to count as a no.
  pc::SetVector(0x2F, pc::RegisterNative("test multiplex", [&](pc::Regs& r) {
                  calls.push_back(r.ax);
                  const auto answer = c.answers.find(r.ax);
                  if (answer != c.answers.end()) r.ax = answer->second;
                }));
  // Starts as the wrong answer, so the test fails if the program ends before the assignment.
  bool detected = !c.detected;
  rt::RunProgram([&] { detected = intro::DetectWindows(); });
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(detected, c.detected);
}

const std::vector<uint16_t> kAllCalls = {0x1687, 0x1600, 0x160A, 0x4680};

// For 0x1600 the answer 0x1601 is a yes, while 0x16FF and 0x0003 are not and the questions go on.
// A yes to 0x4680 still lists all four calls because it is the last one asked.
INSTANTIATE_TEST_SUITE_P(
    Answers, DetectWindowsTest,
    testing::Values(DetectCase{"Nothing", {}, kAllCalls, false},
                    DetectCase{"DpmiHost", {{0x1687, 0x0000}}, {0x1687}, true},
                    DetectCase{"EnhancedModeAnswersOne", {{0x1600, 0x1601}}, {0x1687, 0x1600}, true},
                    DetectCase{"EnhancedModeOtherValuesAreNo", {{0x1600, 0x16FF}}, kAllCalls, false},
                    DetectCase{"EnhancedModeVersionIsNo", {{0x1600, 0x0003}}, kAllCalls, false},
                    DetectCase{"VersionCheck", {{0x160A, 0x0000}}, {0x1687, 0x1600, 0x160A}, true},
                    DetectCase{"StandardMode", {{0x4680, 0x0000}}, kAllCalls, true}),
    [](const testing::TestParamInfo<DetectCase>& test) { return std::string(test.param.name); });

struct WarningRun {
  uint64_t retraces = 0;
  bool speakerSwitched = false;
};

WarningRun RunWarning(support::TestHost& host, bool pretendDpmi) {
  intro_test::BootWithKeys(host, pretendDpmi);
  WarningRun run;
  pc::TracePorts(true);
  rt::RunProgram([&] {
    // Sampled inside the program, so frames that pass during the boot are not counted.
    const uint64_t before = pc::LastFrame().number;
    intro::WarnIfUnderWindows();
    run.retraces = pc::LastFrame().number - before;
  });
  for (const pc::PortAccess& access : pc::PortTrace()) {
    // Port 61h gates the PC speaker; a single write anywhere in the run sets the flag.
    if (access.write && access.port == 0x61) run.speakerSwitched = true;
  }
  pc::TracePorts(false);
  return run;
}

TEST(WindowsWarning, WarnsBeepsAndLeavesTheKeyForTheMenu) {
  support::TestHost host("2");
  const WarningRun run = RunWarning(host, true);
  const std::string text = "Warning! It is DOS intro! In Windows intro work very slow!";
  EXPECT_EQ(intro_test::ScreenText(1, 1, int(text.size())), text);
  EXPECT_GE(run.retraces, 56u);
  // The count can differ by one with the point in the frame at which it starts.
  EXPECT_LE(run.retraces, 57u);
  EXPECT_TRUE(run.speakerSwitched);
  EXPECT_EQ(pc::BiosKeysWaiting(), 1u);
}

TEST(WindowsWarning, SaysNothingAndWaitsForNothingOnPlainDos) {
  support::TestHost host("2");
  const WarningRun run = RunWarning(host, false);
  EXPECT_EQ(intro_test::ScreenText(1, 1, 80).find("Warning"), std::string::npos);
  EXPECT_EQ(run.retraces, 0u);
  EXPECT_FALSE(run.speakerSwitched);
  EXPECT_EQ(pc::BiosKeysWaiting(), 0u);
  // With both queues empty the scripted "2" was never delivered, so nothing was waiting for a key.
  EXPECT_EQ(pc::KeyboardQueued(), 0u);
}

}  // namespace
