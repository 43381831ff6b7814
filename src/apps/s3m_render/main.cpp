// s3m-render: plays an S3M module with the intro's own player on the virtual
// PC, through the same output ring, DMA and emulated card as the intro, far
// faster than real time, and writes what the card played as a WAV file.
//
//   s3m-render [options] FILE.s3m OUT.wav
//
// Exit code 0 when the WAV was written, 1 when it could not be written, 2 on
// bad usage or a module the player refuses (the loader, or the output set-up
// when the module leaves it no memory), 128 + N when signal N (Ctrl+C,
// SIGTERM) cut it short. OUT.wav appears only when it is whole.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "apps/module_render.h"
#include "apps/s3m_render/command_line.h"
#include "host/exports/wav_writer.h"
#include "host/run/quit_signals.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const s3m_render::RenderCommandLine parsed = s3m_render::ParseRenderCommandLine(args);
  if (parsed.exitCode) return host::EndAtOnce(parsed);
  const apps::RenderRequest& request = parsed.request;
  const std::string module = request.module.string();
  const std::string out = parsed.out.string();

  // The output is opened before anything is played, so that a path that cannot
  // be written costs nothing; the real format is filled in when it is known.
  // Cut short, the render leaves no file: what it wrote is not the song.
  const host::QuitSignals signals;
  host::WavWriter wav;
  std::string error;
  if (!wav.Open(parsed.out, 45454, 2, error, 8)) {
    std::fprintf(stderr, "s3m-render: %s\n", error.c_str());
    return s3m_render::kCannotWriteExitCode;
  }
  const apps::RenderResult result = apps::RenderModule(
      request, [&](const apps::RenderFormat& format) { wav.SetFormat(format.rate, format.channels); },
      [&](std::span<const uint8_t> bytes) { wav.WriteBytes(bytes); });
  if (result.outcome == apps::RenderOutcome::Interrupted) {
    wav.Discard();
    std::fprintf(stderr, "s3m-render: cut short: %s is not written\n", out.c_str());
    return 128 + result.signal;
  }
  if (result.outcome == apps::RenderOutcome::Refused) {
    wav.Discard();
    // The intro's messages stand between spaces of their own.
    const size_t first = result.message.find_first_not_of(' ');
    const size_t last = result.message.find_last_not_of(' ');
    const std::string message = first == std::string::npos ? result.message : result.message.substr(first, last - first + 1);
    std::fprintf(stderr, "s3m-render: %s: %s\n", module.c_str(), message.c_str());
    return s3m_render::kUsageExitCode;
  }
  if (result.outcome == apps::RenderOutcome::EndlessSong) {
    std::fprintf(stderr, "s3m-render: the song does not end by itself; stopped after %.0f seconds (see --seconds)\n",
                 double(result.frames) / result.format.rate);
  }
  if (!wav.Close(error)) {
    std::fprintf(stderr, "s3m-render: %s\n", error.c_str());
    return s3m_render::kCannotWriteExitCode;
  }
  return s3m_render::kWrittenExitCode;
}
