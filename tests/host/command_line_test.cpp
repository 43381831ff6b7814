// The command-line engine, on a small program of its own: values as the next
// argument or after "=", operands and "--", the refusals' exact words, options
// given twice, and the help made from the table.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/run/command_line.h"
#include "support/case_name.h"

namespace host {
namespace {

// Each parameterized case hands a list of arguments to ReadTool, which builds a fresh Tool, lets
// ReadCommandLine fill it through the callbacks of the ToolOptions table, and returns it together
// with the outcome. The reading cases then compare the fields of Tool, the refusal cases the exit
// code and the two texts of the outcome. The full help text is checked against the same table and
// kTool, so a change to either shows up there as well. The last two tests bring a ProgramText of
// their own, for operand lists that kTool does not have.
struct Tool {
  int count = 0;
  std::optional<pc::Time> at;
  bool flag = false;
  std::vector<std::string> added;
  std::string file;
};

// The callbacks hold a reference to `t`, so the Tool must outlive the table and every read that
// uses it. The trailing true on --add is what lets it be given more than once; a second --count is
// refused.
OptionTable ToolOptions(Tool& t) {
  using Value = std::string_view;
  return {
      {"--count", "N", "Main", "how many,\nfrom 1 to 9", [&t](Value o, Value v) { t.count = WholeNumber(o, v, 1, 9); }},
      {"--at", "T", "Main", "when", [&t](Value o, Value v) { t.at = TimeValue(o, v); }},
      {"--flag", "", "Extra", "a switch", [&t](Value, Value) { t.flag = true; }},
      {"--add", "X", "Extra", "one more", [&t](Value, Value v) { t.added.emplace_back(v); }, true},
  };
}

// In order: the name, the operands, the text above the options in the help, the group that --help
// and --version are listed under, and the text after them.
const ProgramText kTool{"tool", {{"FILE", "to read"}}, "Reads FILE.\n", "Other", "\nThe end.\n"};

struct Outcome {
  CommandLineOutcome end;
  Tool tool;
};

Outcome ReadTool(const std::vector<std::string_view>& args) {
  Outcome out;
  out.end = ReadCommandLine(kTool, ToolOptions(out.tool), args, [&](std::span<const std::string_view> operands) {
    // Indexing without a size check relies on ReadCommandLine refusing a missing FILE before it
    // calls this.
    out.tool.file = std::string(operands[0]);
    // A count of 0 can stand for "not given" because --count takes nothing below 1. The thrown
    // text comes out as an ordinary refusal.
    if (out.tool.flag && out.tool.count == 0) throw UsageError{"--flag goes with --count"};
  });
  return out;
}

// The cases fill this by position, so the order of the fields matters. What a case leaves out is
// still compared, against the default of Tool.
struct ReadCase {
  std::string name;
  std::vector<std::string_view> args;
  int count = 0;
  std::string file;
  std::vector<std::string> added = {};
  std::optional<pc::Time> at = std::nullopt;
};

class CommandLineReads : public testing::TestWithParam<ReadCase> {};

TEST_P(CommandLineReads, TheValuesItWasGiven) {
  const ReadCase& c = GetParam();
  const Outcome out = ReadTool(c.args);
  ASSERT_FALSE(out.end.exitCode) << out.end.message;
  EXPECT_EQ(out.tool.count, c.count);
  EXPECT_EQ(out.tool.file, c.file);
  EXPECT_EQ(out.tool.added, c.added);
  EXPECT_EQ(out.tool.at, c.at);
}

// An option that needs a value takes the next argument even when it starts with a dash. The time
// case fixes the unit: 2.5e-3 s is expected as 2'500'000, so pc::Time counts nanoseconds.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineReads,
    testing::Values(ReadCase{"ValueAsTheNextArgument", {"--count", "3", "a"}, 3, "a"},
                    ReadCase{"ValueAfterEquals", {"a", "--count=3"}, 3, "a"},
                    ReadCase{"AnEmptyValueAfterEquals", {"--add=", "a"}, 0, "a", {""}},
                    ReadCase{"AValueMayStartWithADash", {"--add", "-x", "a"}, 0, "a", {"-x"}},
                    ReadCase{"ARepeatingOptionAddsUp", {"--add", "x", "a", "--add=y"}, 0, "a", {"x", "y"}},
                    ReadCase{"DashesEndTheOptions", {"--", "--count"}, 0, "--count"},
                    ReadCase{"ALoneDashIsAnOperand", {"-"}, 0, "-"},
                    ReadCase{"TimesAreExactDecimals", {"--at", "2.5e-3", "a"}, 0, "a", {}, 2'500'000}),
    support::NameOfCase<ReadCase>);

struct RefusalCase {
  std::string name;
  std::vector<std::string_view> args;
  std::string message;   // all of it
};

class CommandLineRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(CommandLineRefuses, WithExitTwoAndOneLine) {
  const RefusalCase& c = GetParam();
  const Outcome out = ReadTool(c.args);
  EXPECT_EQ(out.end.exitCode, kUsageExitCode);
  EXPECT_EQ(out.end.message, "tool: " + c.message + "\n");
  EXPECT_EQ(out.end.problem, c.message) << "the reason alone, for a front end without a terminal";
}

// HelpGivenAValue and ABadOptionIsNotHiddenByHelp name no FILE and still get the complaint about
// the option. In BadTime the -1 is taken as the value of --at, not as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefuses,
    testing::Values(
        RefusalCase{"UnknownOption", {"--loud", "a"}, "unknown option '--loud' (see --help)"},
        RefusalCase{"UnknownShortOption", {"-x", "a"}, "unknown option '-x' (see --help)"},
        RefusalCase{"MissingValue", {"a", "--count"}, "--count needs a value (see --help)"},
        RefusalCase{"FlagGivenAValue", {"--flag=1", "a"}, "--flag takes no value, but was given '1'"},
        RefusalCase{"HelpGivenAValue", {"--help=1"}, "--help takes no value, but was given '1'"},
        RefusalCase{"BadWholeNumber", {"--count", "3x", "a"}, "bad value '3x' for --count: expected a whole number from 1 to 9"},
        RefusalCase{"WholeNumberOutOfRange", {"--count=10", "a"}, "bad value '10' for --count: expected a whole number from 1 to 9"},
        RefusalCase{"BadTime", {"--at", "-1", "a"},
                    "bad value '-1' for --at: a time cannot be negative; expected a time in seconds up to 1000000, such as "
                    "12, 4.5, .25 or 1e5"},
        RefusalCase{"GivenTwice", {"--count", "1", "--count=1", "a"},
                    "--count is given twice: give it once (only --add repeat)"},
        RefusalCase{"NoOperand", {"--count", "1"}, "give the FILE to read (see --help)"},
        RefusalCase{"TwoOperands", {"a", "b"}, "give one FILE, not also 'b' (see --help)"},
        RefusalCase{"TheProgramsOwnCheck", {"--flag", "a"}, "--flag goes with --count"},
        RefusalCase{"ABadOptionIsNotHiddenByHelp", {"--help", "--loud"}, "unknown option '--loud' (see --help)"}),
    support::NameOfCase<RefusalCase>);

TEST(CommandLine, HelpAndVersionEndWithZeroWithoutOperands) {
  for (const std::vector<std::string_view>& args : {std::vector<std::string_view>{"--help"}, {"-h"}, {"--count=1", "-h"}}) {
    const Outcome help = ReadTool(args);
    EXPECT_EQ(help.end.exitCode, 0);
    // Searching backwards from position 0 can match only there, which makes this a test of the
    // beginning.
    EXPECT_EQ(help.end.message.rfind("Usage: tool [options] FILE\n", 0), 0u) << help.end.message;
  }
  const Outcome version = ReadTool({"--version"});
  EXPECT_EQ(version.end.exitCode, 0);
  EXPECT_EQ(version.end.message.rfind("tool ", 0), 0u);
  EXPECT_EQ(version.end.message.back(), '\n');
}

TEST(CommandLine, TheHelpIsTheTableByGroup) {
  Tool unused;
  EXPECT_EQ(HelpText(kTool, ToolOptions(unused)),
            "Usage: tool [options] FILE\n"
            "\n"
            "Reads FILE.\n"
            "\n"
            "Main:\n"
            "  --count N            how many,\n"
            "                       from 1 to 9\n"
            "  --at T               when\n"
            "Extra:\n"
            "  --flag               a switch\n"
            "  --add X              one more\n"
            "Other:\n"
            "  --help               print this and exit\n"
            "  --version            print the version and exit\n"
            "\n"
            "The end.\n");
}

TEST(CommandLine, AProgramWithoutOperandsRefusesOne) {
  const ProgramText bare{"bare", {}, "", "Other", ""};
  // With no operand to name, the wording differs from the one kTool gives for a second FILE.
  const CommandLineOutcome end = ReadCommandLine(bare, {}, std::vector<std::string_view>{"x"}, {});
  EXPECT_EQ(end.message, "bare: unexpected argument 'x' (see --help)\n");
}

// A last operand that repeats takes any number, none included: the program
// says how many it needs; the one before it is still needed.
TEST(CommandLine, ALastOperandThatRepeatsTakesEveryOperandLeft) {
  const ProgramText list{"list", {{"OUT", "to write"}, {"FILE...", "to read", true}}, "", "Other", ""};
  std::vector<std::string_view> seen;
  const auto read = [&](const std::vector<std::string_view>& args) {
    seen.clear();
    return ReadCommandLine(list, {}, args, [&](std::span<const std::string_view> operands) {
      // This copies the views, not their characters; they stay good after `args` is gone because
      // they point at string literals.
      seen.assign(operands.begin(), operands.end());
    });
  };
  // The "--" makes -b an operand and is not handed on itself.
  EXPECT_FALSE(read({"o", "a", "--", "-b", "c"}).exitCode);
  EXPECT_EQ(seen, (std::vector<std::string_view>{"o", "a", "-b", "c"}));
  EXPECT_FALSE(read({"o"}).exitCode);
  EXPECT_EQ(seen, (std::vector<std::string_view>{"o"}));
  EXPECT_EQ(read({}).message, "list: give the OUT to write (see --help)\n");
  EXPECT_EQ(HelpText(list, {}).substr(0, 33), "Usage: list [options] OUT FILE...");
}

}  // namespace
}  // namespace host
