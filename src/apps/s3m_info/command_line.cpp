// s3m-info's options: the song's stepping, and the machine's.
#include "apps/s3m_info/command_line.h"

#include <utility>

#include "host/run/machine_options.h"

namespace s3m_info {
namespace {

// Turns s3m-info's arguments into an InfoCommandLine. Each row of the option table carries a
// callback that writes straight into the result's options, and a last callback takes the FILE
// operand and checks that the options fit together. The outcome host::ReadCommandLine returns
// tells main whether to run or to end at once.
constexpr int kMostTicks = 100'000'000;
constexpr int kLowestRate = 4000;
// The largest uint16_t, so the cast in the --rate row loses nothing.
constexpr int kHighestRate = 65535;

host::OptionTable InfoOptionTable(InfoOptions& o) {
  using Value = std::string_view;
  host::OptionTable table = {
      {"--ticks", "N", "Ticks",
       "instead, step the song N ticks and print a tab-separated\n"
       "line per tick and played channel (stops at the song's end)",
       [&o](Value n, Value v) { o.ticks = uint32_t(host::WholeNumber(n, v, 0, kMostTicks)); }},
      {"--rate", "R", "Ticks", "mix rate of the ticks, 4000..65535 Hz (default 45454)",
       [&o](Value n, Value v) { o.rate = uint16_t(host::WholeNumber(n, v, kLowestRate, kHighestRate)); }},
      {"--loop", "", "Ticks", "go on at order 0 at the song's end", [&o](Value, Value) { o.loop = true; }},
  };
  for (host::OptionRow& row : host::MachineOptions(o.machine)) table.push_back(std::move(row));
  return table;
}

const host::ProgramText kInfo{
    "s3m-info",
    {{"FILE", "to load"}},
    "Loads the S3M module FILE with the intro's loader on the virtual PC and prints\n"
    "the header's values, the order list and where each pattern and sample went.\n",
    "Other",
    "\nExit codes: 0 the module loaded, 1 the loader refused it, 2 a bad command line.\n",
};

}  // namespace

InfoCommandLine ParseInfoCommandLine(std::span<const std::string_view> args) {
  InfoCommandLine result;
  InfoOptions& options = result.options;
  // Only the base part is assigned, so the options the callbacks filled during the call stay as
  // they are.
  static_cast<host::CommandLineOutcome&>(result) = host::ReadCommandLine(
      kInfo, InfoOptionTable(options), args, [&](std::span<const std::string_view> operands) {
        options.file = std::filesystem::path(operands[0]);
        // Presence counts, not value: --ticks 0 lets the other two through, while --rate 45454
        // alone is refused although it equals the default.
        if (!options.ticks && (options.rate || options.loop)) throw host::UsageError{"--rate and --loop go with --ticks"};
      });
  return result;
}

}  // namespace s3m_info
