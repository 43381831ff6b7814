// s3m-render's command line: its options on the command-line engine, the
// machine's among them.
#pragma once
#include <filesystem>
#include <span>
#include <string_view>

#include "apps/module_render.h"
#include "host/run/command_line.h"

namespace s3m_render {

constexpr int kWrittenExitCode = 0;
constexpr int kCannotWriteExitCode = 1;
constexpr int kUsageExitCode = host::kUsageExitCode;   // also a module the player refuses

// Render `request` into `out`, or end at once (see host::CommandLineOutcome).
struct RenderCommandLine : host::CommandLineOutcome {
  apps::RenderRequest request;
  std::filesystem::path out;
};

// `args` without the program name.
RenderCommandLine ParseRenderCommandLine(std::span<const std::string_view> args);

}  // namespace s3m_render
