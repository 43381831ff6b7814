// s3m-info's command line: its options on the command-line engine, the
// machine's among them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/run/command_line.h"
#include "pc/machine.h"

namespace s3m_info {

struct InfoOptions {
  pc::Config machine;           // the machine the loader runs on (its drive is the module's folder)
  std::filesystem::path file;   // the module to load
  // --ticks: instead of the module's values, the song stepped this many ticks
  // at `rate` (Hz; unset: kDefaultTickRate), going on at order 0 with `loop`.
  std::optional<uint32_t> ticks;
  std::optional<uint16_t> rate;
  bool loop = false;
};

constexpr uint16_t kDefaultTickRate = 45454;

constexpr int kLoadedExitCode = 0;
constexpr int kRefusedExitCode = 1;   // the loader refused the module
constexpr int kUsageExitCode = host::kUsageExitCode;

// Run with `options`, or end at once (see host::CommandLineOutcome).
struct InfoCommandLine : host::CommandLineOutcome {
  InfoOptions options;
};

// `args` without the program name.
InfoCommandLine ParseInfoCommandLine(std::span<const std::string_view> args);

}  // namespace s3m_info
