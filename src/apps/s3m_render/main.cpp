// s3m-render: plays an S3M module with the intro's own player on the virtual
// PC, through the same output ring, DMA and emulated card as the intro, far
// faster than real time, and writes what the card played as a WAV file.
//
//   s3m-render [options] FILE.s3m OUT.wav
//
// Exit code 0 when the WAV was written, 1 when it could not be written, 2 on
// bad usage or a module the player refuses (the loader, or the output set-up
// when the module leaves it no memory), 128 + N when signal N (Ctrl+C,
// SIGTERM, SIGHUP) cut it short. OUT.wav appears only when it is whole.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "apps/load_refusal.h"
#include "apps/module_render.h"
#include "apps/s3m_render/command_line.h"
#include "apps/s3m_render/render_progress.h"
#include "host/exports/wav_writer.h"
#include "host/run/quit_signals.h"

namespace {

constexpr std::string_view kProgram = "s3m-render";

void Say(const std::string& line) {
  std::fprintf(stderr, "%.*s: %s\n", int(kProgram.size()), kProgram.data(), line.c_str());
}

// The intro's messages stand between spaces of their own.
std::string Trimmed(const std::string& message) {
  const size_t first = message.find_first_not_of(' ');
  const size_t last = message.find_last_not_of(' ');
  return first == std::string::npos ? message : message.substr(first, last - first + 1);
}

// "52.3 s, 45454 Hz 8-bit stereo WAV".
std::string WhatWasWritten(const apps::RenderResult& result) {
  char text[96];
  std::snprintf(text, sizeof text, "%.1f s, %u Hz 8-bit %s WAV", double(result.frames) / result.format.rate,
                unsigned(result.format.rate), result.format.channels == 2 ? "stereo" : "mono");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  host::IgnoreBrokenPipes();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const s3m_render::RenderCommandLine parsed = s3m_render::ParseRenderCommandLine(args);
  if (parsed.exitCode) return host::EndAtOnce(parsed);
  const apps::RenderRequest& request = parsed.request;
  const std::string out = parsed.toStandardOutput ? "standard output" : parsed.out.string();

  // The output is opened before anything is played, so that a path that cannot
  // be written costs nothing; the real format is filled in when it is known.
  // Cut short, the render leaves no file: what it wrote is not the song.
  const host::QuitSignals signals;
  host::WavWriter wav;
  std::string error;
  if (parsed.toStandardOutput) {
    wav.OpenStandardOutput(45454, 2, 8);
  } else if (!wav.Open(parsed.out, 45454, 2, error, 8)) {
    Say(error);
    return s3m_render::kCannotWriteExitCode;
  }
  s3m_render::RenderProgress progress(!parsed.quiet);
  const apps::RenderResult result = apps::RenderModule(
      request,
      [&](const apps::RenderFormat& format) {
        wav.SetFormat(format.rate, format.channels, format.frames);
        progress.Start(format);
      },
      [&](std::span<const uint8_t> bytes) {
        wav.WriteBytes(bytes);
        progress.Played(bytes.size());
      });
  progress.Clear();
  if (result.outcome == apps::RenderOutcome::Interrupted) {
    wav.Discard();
    Say("cut short: " + out + " is not written");
    return 128 + result.signal;
  }
  if (result.outcome == apps::RenderOutcome::Refused) {
    wav.Discard();
    Say(result.atLoad ? apps::LoadRefusal(request.module, result.error)
                      : request.module.string() + ": " + Trimmed(result.message));
    return s3m_render::kUsageExitCode;
  }
  if (result.outcome == apps::RenderOutcome::EndlessSong) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.0f", double(result.frames) / result.format.rate);
    Say(std::string("the song played ") + seconds +
        " s without ending or coming back to a position it has played; stopped there (see --seconds)");
  }
  if (!wav.Close(error)) {
    Say(error);
    return s3m_render::kCannotWriteExitCode;
  }
  if (!parsed.quiet) Say("wrote " + out + ": " + WhatWasWritten(result));
  return s3m_render::kWrittenExitCode;
}
