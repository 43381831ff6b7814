// The programs' one command-line engine: reading the arguments by a table of
// options, the help made from that table, and the words of every refusal.
#include "host/run/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <system_error>

#include "host/exports/seconds.h"

#ifndef INTRO_VERSION
// Stands in when the build defines no version. It has to be a string literal, because VersionText
// joins it to its neighbours at compile time.
#define INTRO_VERSION "unknown"
#endif

namespace host {
namespace {

// The help's option column: "  --name VALUE", the text from this column on.
constexpr size_t kHelpTextColumn = 23;

constexpr std::string_view kSeeHelp = " (see --help)";

// The operands are views into the caller's arguments, which must outlive them.
struct Arguments {
  bool help = false;
  bool version = false;
  std::vector<std::string_view> operands;
};

// Names must match in full, with no shortened forms; if two rows share a name, the first wins.
const OptionRow* FindOption(const OptionTable& table, std::string_view name) {
  for (const OptionRow& row : table)
    if (row.name == name) return &row;
  return nullptr;
}

// "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string list;
  for (size_t i = 0; i < items.size(); ++i) {
    // Only the last of several items gets " and "; a single item stands alone.
    if (i > 0) list += i + 1 == items.size() ? " and " : ", ";
    list += items[i];
  }
  return list;
}

std::string GivenTwice(const OptionTable& table, std::string_view option) {
  std::vector<std::string> repeating;
  for (const OptionRow& row : table)
    if (row.repeats) repeating.emplace_back(row.name);
  std::string message = std::string(option) + " is given twice: give it once";
  if (!repeating.empty()) message += " (only " + Listed(repeating) + " repeat)";
  return message;
}

std::string OneTooMany(const ProgramText& program, std::string_view arg) {
  if (program.operands.empty()) return "unexpected argument " + Quoted(arg) + std::string(kSeeHelp);
  std::vector<std::string> wanted;
  for (const Operand& operand : program.operands) wanted.push_back("one " + std::string(operand.name));
  return "give " + Listed(wanted) + ", not also " + Quoted(arg) + std::string(kSeeHelp);
}

// Names the operands from index `given` on, stopping at one that repeats because it may be absent
// altogether. ReadCommandLine calls this only when a required operand is lacking, so the list is
// not empty.
std::string Missing(const ProgramText& program, size_t given) {
  std::vector<std::string> missing;
  for (size_t i = given; i < program.operands.size() && !program.operands[i].repeats; ++i) {
    missing.push_back("the " + std::string(program.operands[i].name) + " " + std::string(program.operands[i].purpose));
  }
  return "give " + Listed(missing) + std::string(kSeeHelp);
}

Arguments Read(const ProgramText& program, const OptionTable& table, std::span<const std::string_view> args) {
  Arguments read;
  // Flags are not recorded here, so giving one twice just calls its handler twice.
  std::set<std::string_view> given;   // the options with a value seen so far
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // An empty argument and a lone "-" count as operands, as does everything after "--", a second
    // "--" included.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      const bool lastRepeats = !program.operands.empty() && program.operands.back().repeats;
      if (read.operands.size() == program.operands.size() && !lastRepeats) throw UsageError{OneTooMany(program, arg)};
      read.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string_view> inlineValue;
    // The split is at the first "=", so "--name=a=b" gives the value "a=b". From here on `arg` is
    // the bare name, which the look-up and the messages use.
    if (const size_t equals = arg.find('='); equals != std::string_view::npos) {
      inlineValue = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    const bool help = arg == "--help" || arg == "-h";
    const bool version = arg == "--version";
    const OptionRow* row = help || version ? nullptr : FindOption(table, arg);
    if (!help && !version && row == nullptr) throw UsageError{"unknown option " + Quoted(arg) + std::string(kSeeHelp)};
    const bool takesValue = row != nullptr && !row->valueName.empty();
    // Covers --help and --version too, which have no row: "--help=x" is refused here.
    if (!takesValue && inlineValue) {
      throw UsageError{std::string(arg) + " takes no value, but was given " + Quoted(*inlineValue)};
    }
    std::string_view value;
    if (takesValue) {
      // "--name=" counts as a given but empty value, left to the row's handler to judge, and does
      // not take the next argument.
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, so "--rate -5" hands "-5" to the
        // handler, and an option's name in that place becomes the value.
        value = args[++i];
      } else {
        throw UsageError{std::string(arg) + " needs a value" + std::string(kSeeHelp)};
      }
      // Tested before the handler runs, so a refused second value never replaces the first.
      if (!row->repeats && !given.insert(row->name).second) throw UsageError{GivenTwice(table, arg)};
    }
    // Reading goes on after --help or --version, so a bad argument later on the line is still
    // refused.
    if (help) {
      read.help = true;
    } else if (version) {
      read.version = true;
    } else {
      // Handlers run as the arguments are read: a refusal further on leaves the earlier values
      // already stored in the program's options.
      row->apply(arg, value);
    }
  }
  return read;
}

void AppendHelpRow(std::string& out, std::string_view name, std::string_view valueName, std::string_view help) {
  std::string left = "  ";
  left += name;
  if (!valueName.empty()) {
    left += ' ';
    left += valueName;
  }
  // "  --rate HZ" is 11 characters and is padded to 23. A left part of 22 or more still gets two
  // spaces, which pushes its first line of text to the right.
  left.resize(std::max(left.size() + 2, kHelpTextColumn), ' ');
  out += left;
  for (size_t line = 0;; ++line) {
    // Without a further line end `end` is npos, so substr takes all the rest and the loop stops
    // after it; an empty help still ends its row with a line end.
    const size_t end = help.find('\n');
    if (line > 0) out += std::string(kHelpTextColumn, ' ');
    out += help.substr(0, end);
    out += '\n';
    if (end == std::string_view::npos) break;
    help.remove_prefix(end + 1);
  }
}

}  // namespace

CommandLineOutcome ReadCommandLine(const ProgramText& program, const OptionTable& table,
                                   std::span<const std::string_view> args,
                                   const std::function<void(std::span<const std::string_view> operands)>& conclude) {
  CommandLineOutcome outcome;
  // Turns a UsageError from the engine, a row's handler or `conclude` into an outcome; other
  // exceptions pass through to the caller.
  try {
    const Arguments read = Read(program, table, args);
    // Help wins when both are asked for, and neither needs the operands to be complete or calls
    // `conclude`.
    if (read.help) {
      outcome.exitCode = 0;
      outcome.message = HelpText(program, table);
    } else if (read.version) {
      outcome.exitCode = 0;
      outcome.message = VersionText(program);
    } else {
      // The bool subtracts 1 when the last operand repeats: with two operands, the second
      // repeating, one is needed.
      const size_t needed = program.operands.size() - (!program.operands.empty() && program.operands.back().repeats);
      if (read.operands.size() < needed) throw UsageError{Missing(program, read.operands.size())};
      if (conclude) conclude(read.operands);
    }
  } catch (const UsageError& error) {
    outcome.exitCode = kUsageExitCode;
    outcome.problem = error.message;
    outcome.message = std::string(program.name) + ": " + error.message + "\n";
  }
  return outcome;
}

int EndAtOnce(const CommandLineOutcome& outcome) {
  const int code = outcome.exitCode.value_or(0);
  std::fputs(outcome.message.c_str(), code == 0 ? stdout : stderr);
  return code;
}

std::string HelpText(const ProgramText& program, const OptionTable& table) {
  std::string out = "Usage: ";
  out += program.name;
  out += " [options]";
  for (const Operand& operand : program.operands) {
    out += ' ';
    out += operand.name;
  }
  out += "\n\n";
  out += program.about;
  out += '\n';
  std::string_view group;
  // Writes a heading only when the group changes, so rows of one group must be adjacent or its
  // heading appears again. If the last row's group is the program's helpGroup, --help and
  // --version join it without a new heading.
  const auto heading = [&](std::string_view of) {
    if (of == group) return;
    group = of;
    out += std::string(group) + ":\n";
  };
  for (const OptionRow& row : table) {
    heading(row.group);
    AppendHelpRow(out, row.name, row.valueName, row.help);
  }
  heading(program.helpGroup);
  AppendHelpRow(out, "--help", "", "print this and exit");
  AppendHelpRow(out, "--version", "", "print the version and exit");
  out += program.epilogue;
  return out;
}

std::string VersionText(const ProgramText& program) { return std::string(program.name) + " " INTRO_VERSION "\n"; }

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

UsageError BadValue(std::string_view option, std::string_view value, std::string_view expected) {
  return {"bad value " + Quoted(value) + " for " + std::string(option) + ": expected " + std::string(expected)};
}

int WholeNumber(std::string_view option, std::string_view value, int lowest, int highest) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // from_chars takes no leading space or "+". The `end` test refuses "12x", where parsing stops
  // early, while empty text and numbers too large for an int come back as errors.
  if (error != std::errc() || end != value.data() + value.size() || number < lowest || number > highest) {
    throw BadValue(option, value, "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
  }
  return number;
}

// The refusal quotes the whole `value` even when only `text`, a part of it, was parsed, so the
// user sees what was typed.
pc::Time TimeValue(std::string_view option, std::string_view value, std::string_view text) {
  const SecondsParse time = ParseSecondsWithReason(text);
  if (!time.time) {
    throw UsageError{"bad value " + Quoted(value) + " for " + std::string(option) + ": " + time.problem +
                     "; expected " + std::string(kSecondsForms)};
  }
  return *time.time;
}

}  // namespace host
