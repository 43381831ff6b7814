// The program's end: the exit procedures run on every kind of end, the most
// recently installed first, and a run-time error is reported after them.
#include <functional>
#include <optional>
#include <string>

#include "pc/clock.h"
#include "rt/runtime.h"
#include "support/dos_machine.h"
#include "support/test_host.h"

namespace {

using namespace pc_dos_test;

// Shared by the exit procedures, which are plain functions and can capture nothing; each case has
// to clear it.
std::string order;                 // letters of the exit procedures, in the order they ran
rt::ExitProcedure savedBeforeA, savedBeforeB, savedBeforeC;

// Putting back the pointer saved at installation hands the run-time the next procedure to call.
void ExitA() { rt::ExitProc = savedBeforeA; order += 'A'; rt::Write("A"); }
void ExitB() { rt::ExitProc = savedBeforeB; order += 'B'; rt::Write("B"); }
void ExitC() { rt::ExitProc = savedBeforeC; order += 'C'; rt::Write("C"); }
// Puts the chain back first, then ends with a code of its own.
void ExitHalting() { rt::ExitProc = savedBeforeB; order += 'H'; rt::Halt(7); }

// Each step saves the current head before replacing it, so the chain runs C, middle, A.
// savedBeforeB is filled whichever middle is given, which lets ExitHalting restore the same
// pointer as ExitB.
void InstallChain(rt::ExitProcedure middle) {
  savedBeforeA = rt::ExitProc;
  rt::ExitProc = ExitA;
  savedBeforeB = rt::ExitProc;
  rt::ExitProc = middle;
  savedBeforeC = rt::ExitProc;
  rt::ExitProc = ExitC;
}

// One way to end the program and what it must leave: chain holds the expected letters, errorLine
// whether the run-time error is reported, and stopAt, when set, the machine time that ends the
// run.
struct EndCase {
  const char* name;
  std::function<void()> end;
  rt::ExitProcedure middle;
  int exitCode;
  std::string chain;
  bool errorLine;
  std::optional<pc::Time> stopAt;
};

class ExitChainTest : public testing::TestWithParam<EndCase> {};

TEST_P(ExitChainTest, RunsEveryProcedureLastInstalledFirst) {
  const EndCase& c = GetParam();
  support::TestHost host;
  pc::Config config;
  config.stopAt = c.stopAt;
  pc::Boot(config, &host);
  order.clear();
  const int code = rt::RunProgram([&] {
    InstallChain(c.middle);
    c.end();
  });
  EXPECT_EQ(order, c.chain);
  EXPECT_EQ(code, c.exitCode);
  EXPECT_EQ(rt::ExitProc, nullptr);
  const std::string errorLine = "Runtime error 203 at 0000:0000.\n";
  // The size test comes first because the subtraction would wrap on a shorter console. Comparing
  // the tail also proves that nothing is written after the error line.
  const bool reported = host.console.size() >= errorLine.size() &&
                        host.console.compare(host.console.size() - errorLine.size(), errorLine.size(), errorLine) == 0;
  EXPECT_EQ(reported, c.errorLine) << host.console;
  // Written by the procedures, before the error line.
  EXPECT_EQ(host.console.substr(0, 3), c.chain == "CBA" ? "CBA" : "CA");
}

// DOS function 4Ch takes the exit code from AL, so 0x4C05 ends with 5. In the last case Halt(1)
// starts the chain, C runs, then Halt(7) replaces the code and A still runs, giving CHA and 7.
INSTANTIATE_TEST_SUITE_P(
    Ends, ExitChainTest,
    testing::Values(
        EndCase{"Return", [] {}, ExitB, 0, "CBA", false, {}},
        EndCase{"ReturnWithExitCodeSet", [] { rt::ExitCode = 9; }, ExitB, 9, "CBA", false, {}},
        EndCase{"Halt", [] { rt::Halt(3); }, ExitB, 3, "CBA", false, {}},
        EndCase{"DosEnd", [] { DosAx(0x4C05); }, ExitB, 5, "CBA", false, {}},
        EndCase{"RunError", [] { rt::RunError(203); }, ExitB, 203, "CBA", true, {}},
        EndCase{"HeapOverflow", [] { for (;;) rt::GetMem(65000); }, ExitB, 203, "CBA", true, {}},
        EndCase{"Quit", [] { pc::RequestQuit(4); pc::Poll(); }, ExitB, 4, "CBA", false, {}},
        EndCase{"StopAt", [] { for (;;) rt::Delay(1); }, ExitB, 0, "CBA", false, 10 * pc::kMillisecond},
        EndCase{"HaltInsideAnExitProcedure", [] { rt::Halt(1); }, ExitHalting, 7, "CHA", false, {}}),
    [](const testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

int reinstalledRuns = 0;
// Never restores an earlier procedure, so the chain has no natural end.
void Reinstalling() {
  ++reinstalledRuns;
  rt::ExitProc = Reinstalling;
}

TEST(ExitChain, AProcedureThatKeepsReinstallingItselfDoesNotHangTheEnd) {
  pc::Boot(pc::Config{});
  reinstalledRuns = 0;
  const int code = rt::RunProgram([] { rt::ExitProc = Reinstalling; });
  EXPECT_EQ(code, 0);
  // More than one run shows that the reinstalled procedure is called again; how often is left
  // open.
  EXPECT_GT(reinstalledRuns, 1);
  EXPECT_EQ(rt::ExitProc, nullptr);
}

}  // namespace
