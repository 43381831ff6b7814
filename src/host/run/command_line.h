// The programs' one command-line engine: a program declares its options as
// rows of a table and its operands by name; the engine reads the arguments,
// checks their shape, writes --help from the same table, and words every
// refusal the same way in every program, without the program's name.
//
// Options take their value as the next argument or after "=" (--rate 8000,
// --rate=8000); "--" ends the options, so an operand may start with "-";
// an option with a value is given once unless its row repeats; -h, --help
// and --version are every program's own.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/clock.h"

namespace host {

// A refusal of the command line: what is wrong, without the program's name.
// The rows' handlers and a program's own checks throw it.
struct UsageError {
  std::string message;
};

constexpr int kUsageExitCode = 2;

// One option.
struct OptionRow {
  std::string_view name;        // "--rate"
  std::string_view valueName;   // "HZ"; empty: a flag, which takes no value
  std::string_view group;       // the heading --help shows it under; rows of a group stand together
  std::string_view help;        // a help text's lines after the first stand under it
  // Takes the value into the program's options (`option` is the name as
  // given); throws UsageError for a value it refuses.
  std::function<void(std::string_view option, std::string_view value)> apply;
  bool repeats = false;         // may be given again, each adding to the others
};
using OptionTable = std::vector<OptionRow>;

// An argument besides the options: FILE, "to load".
struct Operand {
  std::string_view name;
  std::string_view purpose;
  // The last operand only: given any number of times, none included (the
  // program's `conclude` says how many it needs).
  bool repeats = false;
};

// What a program says of itself.
struct ProgramText {
  std::string_view name;                // "s3m-info"
  std::vector<Operand> operands;        // each given once, in this order (the last may repeat)
  std::string_view about;               // the help's paragraph after the usage line, ending in a line end
  std::string_view helpGroup = "Other"; // the heading of --help and --version
  std::string_view epilogue;            // the help's end (exit codes), from its blank line on
};

// What reading the command line leaves to do: run, or end at once with
// `exitCode`, writing `message` (to standard output when the code is 0, to
// standard error otherwise). A refusal's `message` is "program: problem\n";
// `problem` alone is for a front end with no terminal, such as the page.
struct CommandLineOutcome {
  std::optional<int> exitCode;
  std::string message;
  std::string problem;
};

// For a program's main, when `outcome.exitCode` is set: writes the message
// where it belongs and gives the exit code to end with.
int EndAtOnce(const CommandLineOutcome& outcome);

// Reads `args` (without the program's name) by `table`. When the program is
// to run, `conclude` gets the operands, one for each of the program's, and
// makes its checks across the options. A refusal, from the engine or from a
// row or `conclude`, ends with kUsageExitCode; --help and --version with 0.
CommandLineOutcome ReadCommandLine(const ProgramText& program, const OptionTable& table,
                                   std::span<const std::string_view> args,
                                   const std::function<void(std::span<const std::string_view> operands)>& conclude);

// "Usage: ..." then the about text, the rows by group, and the epilogue.
std::string HelpText(const ProgramText& program, const OptionTable& table);
// "s3m-info 1.2.3\n".
std::string VersionText(const ProgramText& program);

// The values of options, and the words of their refusals.
std::string Quoted(std::string_view text);
// "bad value 'x' for --rate: expected ...".
UsageError BadValue(std::string_view option, std::string_view value, std::string_view expected);
// The whole of `value` as a decimal whole number from `lowest` to `highest`.
int WholeNumber(std::string_view option, std::string_view value, int lowest, int highest);
// `text` (the whole value, or the part of it that names a time) as decimal
// seconds, parsed exactly: see ParseSeconds.
pc::Time TimeValue(std::string_view option, std::string_view value, std::string_view text);
inline pc::Time TimeValue(std::string_view option, std::string_view value) { return TimeValue(option, value, value); }

}  // namespace host
