// The setup menu on a booted machine: what it paints and what each key does.
#include <gtest/gtest.h>

#include "intro/driver_state.h"
#include "intro/setup_menu.h"
#include "rt/runtime.h"
#include "settings/settings.h"
#include "support/scripted_machine.h"

namespace {

using intro_test::ScreenText;

// Boots a scripted machine, runs the setup menu as a program and compares what is left in the
// settings and on the text screen. RunMenu carries the run and fills a MenuRun; MenuKeys feeds it
// key scripts, and the painting test ignores its result and reads the screen. Both look at the
// screen after the program has ended, so a run that Esc cuts short can be examined too.
struct MenuRun {
  int exitCode = -1;
  bool returned = false;   // the menu came back instead of ending the program
  int column = 0, row = 0;
  uint8_t textAttr = 0;
};

// The key script comes from the host, which must outlive the run. If the menu ends the program,
// the lines after RunSetupMenu are skipped: returned stays false and the cursor and attribute
// fields keep their initial values.
MenuRun RunMenu(support::TestHost& host) {
  intro_test::BootWithKeys(host);
  MenuRun run;
  run.exitCode = rt::RunProgram([&] {
    intro::StartDriver();
    settings::RetraceWait = 0;   // the menu itself must turn it on
    rt::ClrScr();
    intro::RunSetupMenu();
    run.returned = true;
    run.column = rt::WhereX();
    run.row = rt::WhereY();
    run.textAttr = rt::TextAttr();
  });
  return run;
}

struct KeyCase {
  const char* name;
  const char* keys;
  bool returns;
  uint8_t setupMethod;
  uint8_t retraceWait;
  const char* toggleArea;   // columns 56..66 of row 24
};

class MenuKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(MenuKeys, SetTheChoiceAndTheToggle) {
  const KeyCase& c = GetParam();
  support::TestHost host(c.keys);
  const MenuRun run = RunMenu(host);

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.returned, c.returns);
  EXPECT_EQ(ScreenText(56, 24, 11), c.toggleArea);
  // Checked on the Esc cases too, because F1 changes the setting at once and ending the program
  // does not undo it.
  EXPECT_EQ(settings::RetraceWait, c.retraceWait);
  if (c.returns) {
    EXPECT_EQ(settings::SetupMethod, c.setupMethod);
    EXPECT_EQ(run.column, 1);
    EXPECT_EQ(run.row, 18);
    // The toggle is painted in 0x04, so 0x07 here shows that its colour does not leak into later
    // output.
    EXPECT_EQ(run.textAttr, 0x07);
  }
}

// The toggle area is 11 columns wide because the texts differ in length. "< NoW OFF >" fills all
// 11, and "< nOw ON >" painted over it covers 10, so the old bracket stays in column 66 and gives
// "< nOw ON >>". A setupMethod of 0 in the Esc cases is a filler that is not compared.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeys,
    testing::Values(KeyCase{"One", "1", true, 1, 1, "< NoW ON > "},
                    KeyCase{"Two", "2", true, 2, 1, "< NoW ON > "},
                    KeyCase{"Three", "3", true, 3, 1, "< NoW ON > "},
                    KeyCase{"KeypadOneIsIgnored", "KP1,2", true, 2, 1, "< NoW ON > "},
                    KeyCase{"OtherKeysAreIgnored", "A,4,ENTER,F2,3", true, 3, 1, "< NoW ON > "},
                    KeyCase{"F1Once", "F1,1", true, 1, 0, "< NoW OFF >"},
                    KeyCase{"F1TwiceLeavesTheLastBracket", "F1,F1,1", true, 1, 1, "< nOw ON >>"},
                    KeyCase{"F1ThreeTimes", "F1,F1,F1,3", true, 3, 0, "< NoW OFF >"},
                    KeyCase{"EscEndsTheProgram", "ESC,1", false, 0, 1, "< NoW ON > "},
                    KeyCase{"EscAfterAToggle", "F1,ESC", false, 0, 0, "< NoW OFF >"}),
    [](const testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

TEST(SetupMenu, PaintsTheMenuBelowTheBanner) {
  support::TestHost host("1");
  RunMenu(host);

  EXPECT_EQ(ScreenText(1, 20, 80), "Sound:" + std::string(39, ' ') + "Animation:" + std::string(25, ' '));
  EXPECT_EQ(ScreenText(1, 21, 80), std::string(80, ' '));
  // The padding puts the bar in column 44 on all three rows: 26 characters and 17 spaces here,
  // then 25 and 18, then 30 and 13.
  EXPECT_EQ(ScreenText(1, 22, 72), "1 -AuToDeteCt (too stupid)" + std::string(17, ' ') +
                                       "\xB3   F1 -ON/OFF WaiT V-Retrace");
  EXPECT_EQ(ScreenText(1, 23, 71), "2 -ReAd Bla$ter enVirmEnT" + std::string(18, ' ') +
                                       "\xB3       (OFF foR 100-133 MGz");
  // Stops at the bar, since the toggle further right is covered by the key cases.
  EXPECT_EQ(ScreenText(1, 24, 44), "3 -InPut bY hAnD (recommend :)" + std::string(13, ' ') + "\xB3");
  EXPECT_EQ(intro_test::ScreenAttribute(1, 22), 0x07);
  EXPECT_EQ(intro_test::ScreenAttribute(56, 24), 0x04);
  // The banner's rows are painted and the rows between it and the menu are not.
  EXPECT_NE(ScreenText(1, 2, 80), std::string(80, ' '));
  EXPECT_EQ(ScreenText(1, 18, 80), std::string(80, ' '));
  EXPECT_EQ(ScreenText(1, 25, 80), std::string(80, ' '));
}

}  // namespace
