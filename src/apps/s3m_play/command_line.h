// s3m-play's command line: its options on the command-line engine, the
// machine's among them.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apps/module_render.h"
#include "host/run/command_line.h"

namespace s3m_play {

constexpr int kPlayedExitCode = 0;
constexpr int kRefusedExitCode = 1;   // a file the player refused (the others played)
constexpr int kUsageExitCode = host::kUsageExitCode;

struct PlayOptions {
  std::vector<std::string> files;
  // The machine, the card's rate and the song's repeats; its module is each file in turn.
  apps::RenderRequest request;
  bool quiet = false;                        // one line per file, even on a terminal
  bool toStdout = false;                     // raw frames to standard output, no device
  std::optional<std::string> audioDevice;
  bool listAudioDevices = false;
};

// Play `options`, or end at once (see host::CommandLineOutcome).
struct PlayCommandLine : host::CommandLineOutcome {
  PlayOptions options;
};

// `args` without the program name.
PlayCommandLine ParsePlayCommandLine(std::span<const std::string_view> args);

}  // namespace s3m_play
