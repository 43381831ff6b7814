// The fatal-error line of every player error code, and the end it brings.
#include <gtest/gtest.h>

#include "intro/fatal_error.h"
#include "pc/ports.h"
#include "rt/runtime.h"
#include "support/scripted_machine.h"

namespace {

struct MessageCase {
  player::PlayerError code;
  player::PlayerError loadError;
  player::PlayerError playbackError;
  const char* message;
};

class FatalErrorMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(FatalErrorMessages, NameTheCode) {
  const MessageCase& c = GetParam();
  player::LoadError = c.loadError;
  player::PlaybackError = c.playbackError;
  EXPECT_EQ(intro::FatalErrorMessage(c.code), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FatalErrorMessages,
    testing::Values(
        MessageCase{0, 0, 0, " Hmm no error what's wrong ? "},
        MessageCase{-1, -1, 0, " Not enough memory for music! "},
        MessageCase{-1, 0, -1, "Not enough memory for DMA buffer!"},
        MessageCase{-1, -1, -1, " Not enough memory for music! "},
        MessageCase{-1, 0, 0, " Somethings going wrong, but I dounno about that errorcode: -1  "},
        MessageCase{-2, -2, 0, " Wrong file format. Not a S3M ? "},
        MessageCase{-3, -3, 0, " File corrupt. "},
        MessageCase{-4, -4, 0, " File does not exist. "},
        MessageCase{-5, -5, 0, " Somethings going wrong, but I dounno about that errorcode: -5  "},
        MessageCase{-6, 0, -6, " Somethings going wrong, but I dounno about that errorcode: -6  "},
        MessageCase{-7, 0, -7, " Need a 386 or higher. "},
        MessageCase{-8, 0, -8, " No sounddevice set. (wrong code - shame on you programmer) "},
        MessageCase{-9, 0, -9, " Somethings going wrong, but I dounno about that errorcode: -9  "},
        MessageCase{-10, -10, 0, " Somethings going wrong, but I dounno about that errorcode: -10  "},
        MessageCase{-11, -11, 0, " Loading stoped by user <- only for betatest ! "},
        MessageCase{-12, -12, 0, " Somethings going wrong, but I dounno about that errorcode: -12  "},
        MessageCase{7, 0, 0, " Somethings going wrong, but I dounno about that errorcode: 7  "},
        MessageCase{-32768, 0, 0, " Somethings going wrong, but I dounno about that errorcode: -32768  "}));

bool exitProcedureRan = false;
int columnAtEnd = 0;
rt::ExitProcedure savedExitProc = nullptr;
void RecordingExitProc() {
  exitProcedureRan = true;
  columnAtEnd = rt::WhereX();
  rt::ExitProc = savedExitProc;
}

bool SpeakerWasSwitched() {
  for (const pc::PortAccess& access : pc::PortTrace()) {
    if (access.write && access.port == 0x61) return true;
  }
  return false;
}

class FatalErrorEnd : public testing::TestWithParam<player::PlayerError> {};

TEST_P(FatalErrorEnd, ClearsPrintsOneLineAndEndsWithZero) {
  support::TestHost host("");
  intro_test::BootWithKeys(host);
  player::LoadError = GetParam();
  player::PlaybackError = 0;
  exitProcedureRan = false;
  bool returned = false;

  pc::TracePorts(true);
  const int code = rt::RunProgram([&] {
    savedExitProc = rt::ExitProc;
    rt::ExitProc = RecordingExitProc;
    rt::WriteLn("text from before");
    rt::GotoXY(10, 5);
    pc::ClearPortTrace();
    intro::FatalError(GetParam());
    returned = true;
  });

  EXPECT_EQ(code, 0);
  EXPECT_FALSE(returned);
  EXPECT_TRUE(exitProcedureRan);
  const std::string line = intro::FatalErrorMessage(GetParam()) + "PROGRAM HALTED.";
  EXPECT_EQ(intro_test::ScreenText(1, 1, int(line.size())), line);
  const std::string rest = intro_test::ScreenText(1, 1, 2000).substr(line.size());
  EXPECT_EQ(rest, std::string(rest.size(), ' '));
  EXPECT_NE(host.console.find("PROGRAM HALTED."), std::string::npos);
  EXPECT_EQ(columnAtEnd, 1);           // the line ended
  EXPECT_TRUE(SpeakerWasSwitched());   // the bell
  pc::TracePorts(false);
}

// The longest line wraps onto the second row, the others stand on one.
INSTANTIATE_TEST_SUITE_P(Codes, FatalErrorEnd, testing::Values(0, -4, -11, -10));

}  // namespace
