// s3m-info's command line: the options, their table, and the usage text made
// from it. Options take their value as the next argument or after "="
// (--ems-pages 16, --ems-pages=16); "--" ends the options.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace s3m_info {

struct InfoOptions {
  bool ems = true;              // the machine has an expanded-memory manager
  int emsPages = 256;           // its pool, in 16 KB pages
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
constexpr int kUsageExitCode = 2;

// Run with `options`, or end at once with `exitCode`, writing `message` (to
// standard output when the code is 0, to standard error otherwise).
struct InfoCommandLine {
  InfoOptions options;
  std::optional<int> exitCode;
  std::string message;
};

// `args` without the program name.
InfoCommandLine ParseInfoCommandLine(std::span<const std::string_view> args);

std::string InfoHelp();
std::string InfoVersion();

}  // namespace s3m_info
