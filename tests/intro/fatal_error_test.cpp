// The fatal-error line of every player error code, and the end it brings.
#include <gtest/gtest.h>

#include "intro/fatal_error.h"
#include "pc/ports.h"
#include "rt/runtime.h"
#include "support/scripted_machine.h"

namespace {

// Checks the choice of message for an error code, then the way the program ends with it. The
// message depends on the code and, for -1, on two global error words, so a row sets all three. The
// ending is run inside the runtime with a recording exit procedure in place. Afterwards the
// screen, the console, the port trace and the recorded flags are compared.
struct MessageCase {
  player::PlayerError code;
  player::PlayerError loadError;
  player::PlayerError playbackError;
  const char* message;
};

class FatalErrorMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(FatalErrorMessages, NameTheCode) {
  const MessageCase& c = GetParam();
  // Both words are global and are set for every row, so nothing carries over from the row before.
  // For -1 the load error is looked at first: with both words at -1 the music message wins.
  player::LoadError = c.loadError;
  player::PlaybackError = c.playbackError;
  EXPECT_EQ(intro::FatalErrorMessage(c.code), c.message);
}

// One row per branch: the code with no error, -1 told apart by which of the
// two error words holds it (and neither), a code with its own line, and one
// without.
INSTANTIATE_TEST_SUITE_P(
    Codes, FatalErrorMessages,
    testing::Values(MessageCase{0, 0, 0, " Hmm no error what's wrong ? "},
                    MessageCase{-1, -1, 0, " Not enough memory for music! "},
                    MessageCase{-1, 0, -1, "Not enough memory for DMA buffer!"},
                    MessageCase{-1, -1, -1, " Not enough memory for music! "},
                    MessageCase{-1, 0, 0, " Somethings going wrong, but I dounno about that errorcode: -1  "},
                    MessageCase{-4, -4, 0, " File does not exist. "},
                    MessageCase{-5, -5, 0, " Somethings going wrong, but I dounno about that errorcode: -5  "}),
    [](const testing::TestParamInfo<MessageCase>& param) {
      const MessageCase& c = param.param;
      // Test names may hold letters, digits and underscores, so a minus sign is spelled out.
      auto word = [](player::PlayerError e) { return e < 0 ? "minus" + std::to_string(-e) : std::to_string(e); };
      return "code_" + word(c.code) + "_load_" + word(c.loadError) + "_playback_" + word(c.playbackError);
    });

// These are globals because an exit procedure is a plain function and cannot capture a test's
// locals.
bool exitProcedureRan = false;
int columnAtEnd = 0;
rt::ExitProcedure savedExitProc = nullptr;
void RecordingExitProc() {
  exitProcedureRan = true;
  columnAtEnd = rt::WhereX();
  // Puts back the procedure that was installed before, so the rest of the exit chain still has its
  // turn.
  rt::ExitProc = savedExitProc;
}

bool SpeakerWasSwitched() {
  for (const pc::PortAccess& access : pc::PortTrace()) {
    if (access.write && access.port == 0x61) return true;
  }
  return false;
}

class FatalErrorEnd : public testing::TestWithParam<player::PlayerError> {};

TEST_P(FatalErrorEnd, ClearsPrintsOneLineAndEndsAsAFailure) {
  support::TestHost host("");
  intro_test::BootWithKeys(host);
  player::LoadError = GetParam();
  player::PlaybackError = 0;
  exitProcedureRan = false;
  bool returned = false;

  pc::TracePorts(true);
  const int code = rt::RunProgram([&] {
    // The old procedure has to be saved before it is replaced, as RecordingExitProc restores it
    // from here.
    savedExitProc = rt::ExitProc;
    rt::ExitProc = RecordingExitProc;
    // Old text and a cursor away from the corner give the clearing something to do; without them a
    // missing clear would go unnoticed.
    rt::WriteLn("text from before");
    rt::GotoXY(10, 5);
    // Drops the accesses made so far, so a speaker write found later belongs to the fatal error or
    // the exit after it.
    pc::ClearPortTrace();
    intro::FatalError(GetParam());
    // Reached only if FatalError comes back to its caller, which it must not do.
    returned = true;
  });

  EXPECT_EQ(code, intro::kFailedExitCode);
  EXPECT_FALSE(returned);
  EXPECT_TRUE(exitProcedureRan);
  const std::string line = intro::FatalErrorMessage(GetParam()) + "PROGRAM HALTED.";
  EXPECT_EQ(intro_test::ScreenText(1, 1, int(line.size())), line);
  // 2000 characters are the whole 80x25 screen; what follows the message has to be blank.
  const std::string rest = intro_test::ScreenText(1, 1, 2000).substr(line.size());
  EXPECT_EQ(rest, std::string(rest.size(), ' '));
  EXPECT_NE(host.console.find("PROGRAM HALTED."), std::string::npos);
  EXPECT_EQ(columnAtEnd, 1);           // the line ended
  EXPECT_TRUE(SpeakerWasSwitched());   // the bell
  // Port tracing is switched globally, so it is turned off again for the tests that follow.
  pc::TracePorts(false);
}

// The longest line wraps onto the second row, the others stand on one.
INSTANTIATE_TEST_SUITE_P(Codes, FatalErrorEnd, testing::Values(0, -4, -11, -10),
                         [](const testing::TestParamInfo<player::PlayerError>& param) {
                           return "code_" + std::to_string(-param.param) + (param.param < 0 ? "_below_zero" : "");
                         });

}  // namespace
