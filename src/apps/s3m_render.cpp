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
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "apps/arguments.h"
#include "apps/module_render.h"
#include "host/exports/wav_writer.h"
#include "host/run/options.h"
#include "host/run/quit_signals.h"

namespace {

constexpr int kWrittenExitCode = 0;
constexpr int kCannotWriteExitCode = 1;
constexpr int kUsageExitCode = 2;

const char kUsage[] =
    "usage: s3m-render [options] FILE.s3m OUT.wav\n"
    "  Plays the S3M module FILE with the intro's player on the virtual PC and writes\n"
    "  what the emulated sound card played: 8-bit unsigned PCM at the rate it played.\n"
    "  --card TYPE, --card-port 2X0, --card-irq N, --card-dma N, --card-hdma N\n"
    "                 the emulated card, as for the intro (default sb16 at 220, 7, 1, 5)\n"
    "  --rate HZ      rate asked of the card (4000..65535, default 45454); the card\n"
    "                 lowers it to one it can play\n"
    "  --mono         mono output (default stereo, where the card has it)\n"
    "  --half-rate    mix at half the rate and play every frame twice\n"
    "  --no-ems       keep patterns and samples in conventional memory\n"
    "  --seconds S    render S seconds (default: until the song ends, looping off)\n"
    "  --loop N       play the song N more times before it ends\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "s3m-render: %s\n", problem.c_str());
  std::fputs(kUsage, stderr);
  return kUsageExitCode;
}

bool ParseSeconds(const char* text, double& seconds) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value > 0) || value > apps::kMaxRenderSeconds) return false;
  seconds = value;
  return true;
}

// The card's options mean what they mean to the intro: its own parser reads them.
bool IsCardOption(std::string_view arg) {
  for (std::string_view name : {"--card", "--card-port", "--card-irq", "--card-dma", "--card-hdma"}) {
    if (arg == name) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  apps::RenderRequest request;
  std::vector<std::string_view> cardArgs;
  std::string files[2];
  int fileCount = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    long number = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return kWrittenExitCode;
    } else if (IsCardOption(arg)) {
      if (!hasValue) return Usage(std::string(arg) + " needs a value");
      cardArgs.push_back(arg);
      cardArgs.push_back(argv[++i]);
    } else if (arg == "--rate") {
      if (!hasValue || !apps::ParseNumber(argv[++i], 4000, 65535, number)) return Usage("--rate needs a rate 4000..65535");
      request.rate = uint16_t(number);
    } else if (arg == "--mono") {
      request.stereo = false;
    } else if (arg == "--half-rate") {
      request.halfRate = true;
    } else if (arg == "--no-ems") {
      request.ems = false;
    } else if (arg == "--seconds") {
      double seconds = 0;
      if (!hasValue || !ParseSeconds(argv[++i], seconds)) return Usage("--seconds needs a time above 0, at most 1200");
      request.seconds = seconds;
    } else if (arg == "--loop") {
      if (!hasValue || !apps::ParseNumber(argv[++i], 0, 1000, number)) return Usage("--loop needs a count 0..1000");
      request.loops = int(number);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("unknown option " + std::string(arg));
    } else if (fileCount < 2) {
      files[fileCount++] = arg;
    } else {
      return Usage("give one FILE.s3m and one OUT.wav");
    }
  }
  if (fileCount < 2) return Usage("give the FILE.s3m to play and the OUT.wav to write");
  request.module = files[0];
  const host::ParsedCommandLine card = host::ParseCommandLine(cardArgs);
  if (card.exitCode) return Usage(card.message.substr(card.message.find(": ") + 2));
  request.card = card.options.card;

  // The output is opened before anything is played, so that a path that cannot
  // be written costs nothing; the real format is filled in when it is known.
  // Cut short, the render leaves no file: what it wrote is not the song.
  const host::QuitSignals signals;
  host::WavWriter wav;
  std::string error;
  if (!wav.Open(files[1], 45454, 2, error, 8)) {
    std::fprintf(stderr, "s3m-render: %s\n", error.c_str());
    return kCannotWriteExitCode;
  }
  const apps::RenderResult result = apps::RenderModule(
      request, [&](const apps::RenderFormat& format) { wav.SetFormat(format.rate, format.channels); },
      [&](std::span<const uint8_t> bytes) { wav.WriteBytes(bytes); });
  if (result.outcome == apps::RenderOutcome::Interrupted) {
    wav.Discard();
    std::fprintf(stderr, "s3m-render: cut short: %s is not written\n", files[1].c_str());
    return 128 + result.signal;
  }
  if (result.outcome == apps::RenderOutcome::Refused) {
    wav.Discard();
    // The intro's messages stand between spaces of their own.
    const size_t first = result.message.find_first_not_of(' ');
    const size_t last = result.message.find_last_not_of(' ');
    const std::string message = first == std::string::npos ? result.message : result.message.substr(first, last - first + 1);
    std::fprintf(stderr, "s3m-render: %s: %s\n", files[0].c_str(), message.c_str());
    return kUsageExitCode;
  }
  if (result.outcome == apps::RenderOutcome::EndlessSong) {
    std::fprintf(stderr, "s3m-render: the song does not end by itself; stopped after %.0f seconds (see --seconds)\n",
                 double(result.frames) / result.format.rate);
  }
  if (!wav.Close(error)) {
    std::fprintf(stderr, "s3m-render: %s\n", error.c_str());
    return kCannotWriteExitCode;
  }
  return kWrittenExitCode;
}
