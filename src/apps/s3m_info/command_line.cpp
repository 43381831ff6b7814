#include "apps/s3m_info/command_line.h"

#include <charconv>
#include <system_error>
#include <vector>

#include "host/run/help_text.h"

#ifndef INTRO_VERSION
#define INTRO_VERSION "unknown"
#endif

namespace s3m_info {
namespace {

constexpr std::string_view kProgram = "s3m-info";
constexpr int kMaxEmsPages = 2048;
constexpr int kMostTicks = 100'000'000;
constexpr int kLowestRate = 4000;
constexpr int kHighestRate = 65535;
constexpr size_t kHelpColumn = 22;   // where the help of each option starts

struct UsageError {
  std::string message;
};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

int WholeNumber(std::string_view option, std::string_view value, int lowest, int highest) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number < lowest || number > highest) {
    throw UsageError{"bad value " + Quoted(value) + " for " + std::string(option) + ": expected a whole number from " +
                     std::to_string(lowest) + " to " + std::to_string(highest)};
  }
  return number;
}

// One option: its name, the name of its value (empty for a flag), what it
// does, and how it takes its value into the options.
struct OptionRow {
  std::string_view name;
  std::string_view valueName;
  std::string_view help;
  void (*take)(InfoOptions& options, std::string_view option, std::string_view value);
};

const std::vector<OptionRow>& OptionTable() {
  static const std::vector<OptionRow> table = {
      {"--no-ems", "", "load without expanded memory",
       [](InfoOptions& o, std::string_view, std::string_view) { o.ems = false; }},
      {"--ems-pages", "N", "expanded memory of N 16 KB pages (0..2048, default 256)",
       [](InfoOptions& o, std::string_view option, std::string_view value) {
         o.emsPages = WholeNumber(option, value, 0, kMaxEmsPages);
       }},
      {"--ticks", "N",
       "instead, step the song N ticks and print a tab-separated line\n"
       "per tick and played channel (stops at the song's end)",
       [](InfoOptions& o, std::string_view option, std::string_view value) {
         o.ticks = uint32_t(WholeNumber(option, value, 0, kMostTicks));
       }},
      {"--rate", "R", "mix rate of the ticks, 4000..65535 Hz (default 45454)",
       [](InfoOptions& o, std::string_view option, std::string_view value) {
         o.rate = uint16_t(WholeNumber(option, value, kLowestRate, kHighestRate));
       }},
      {"--loop", "", "go on at order 0 at the song's end",
       [](InfoOptions& o, std::string_view, std::string_view) { o.loop = true; }},
  };
  return table;
}

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : OptionTable()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

std::string UsageLine() {
  std::string line = "usage: ";
  line += kProgram;
  for (const OptionRow& row : OptionTable()) {
    line += " [";
    line += row.name;
    if (!row.valueName.empty()) {
      line += ' ';
      line += row.valueName;
    }
    line += ']';
  }
  line += " FILE\n";
  return line;
}

// Fills `options` from `args`, and `help` and `version` when they were asked for.
void Parse(std::span<const std::string_view> args, InfoOptions& options, bool& help, bool& version) {
  bool optionsEnded = false;
  bool haveFile = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (haveFile) throw UsageError{"give one FILE, not also " + Quoted(arg)};
      options.file = std::filesystem::path(arg);
      haveFile = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    if (arg == "--version") {
      version = true;
      continue;
    }
    std::optional<std::string_view> inlineValue;
    if (const size_t equals = arg.find('='); equals != std::string_view::npos) {
      inlineValue = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    const OptionRow* row = FindOption(arg);
    if (!row) throw UsageError{"unknown option " + Quoted(arg)};
    if (row->valueName.empty()) {
      if (inlineValue) throw UsageError{std::string(arg) + " takes no value, but was given " + Quoted(*inlineValue)};
      row->take(options, arg, {});
      continue;
    }
    if (!inlineValue && i + 1 >= args.size()) {
      throw UsageError{std::string(arg) + " needs a value " + std::string(row->valueName)};
    }
    row->take(options, arg, inlineValue ? *inlineValue : args[++i]);
  }
  if (!haveFile && !help && !version) throw UsageError{"give the FILE to load"};
  if (!options.ticks && (options.rate || options.loop)) throw UsageError{"--rate and --loop go with --ticks"};
}

}  // namespace

InfoCommandLine ParseInfoCommandLine(std::span<const std::string_view> args) {
  InfoCommandLine result;
  bool help = false, version = false;
  try {
    Parse(args, result.options, help, version);
  } catch (const UsageError& error) {
    result.exitCode = kUsageExitCode;
    result.message = std::string(kProgram) + ": " + error.message + " (see --help)\n";
    return result;
  }
  if (help || version) {
    result.exitCode = kLoadedExitCode;
    result.message = help ? InfoHelp() : InfoVersion();
  }
  return result;
}

std::string InfoHelp() {
  std::string text = UsageLine() +
                     "Loads the S3M module FILE with the intro's loader on the virtual PC and prints\n"
                     "the header's values, the order list and where each pattern and sample went.\n";
  for (const OptionRow& row : OptionTable()) host::AppendHelpRow(text, row.name, row.valueName, row.help, kHelpColumn);
  text += "  --help, --version   print this or the version and exit\n"
          "Exit codes: 0 the module loaded, 1 the loader refused it, 2 a bad command line.\n";
  return text;
}

std::string InfoVersion() { return std::string(kProgram) + " " INTRO_VERSION "\n"; }

}  // namespace s3m_info
