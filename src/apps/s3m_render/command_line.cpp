// s3m-render's options: what the card is asked to play, for how long, and
// the machine's.
#include "apps/s3m_render/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "apps/render_options.h"
#include "host/run/machine_options.h"
#include "host/run/same_file.h"

namespace s3m_render {
namespace {

double RenderSeconds(std::string_view option, std::string_view value) {
  const pc::Time time = host::TimeValue(option, value);
  if (time <= 0 || time > pc::Time(apps::kMaxRenderSeconds) * pc::kSecond) {
    throw host::BadValue(option, value, "a time above 0 s, at most 1200 s");
  }
  return double(time) / double(pc::kSecond);
}

host::OptionTable RenderOptionTable(apps::RenderRequest& r, bool& quiet) {
  using Value = std::string_view;
  host::OptionTable table = {
      apps::CardRateOption(r, "Render"),
      {"--mono", "", "Render", "mono output (default stereo, where the card has it)",
       [&r](Value, Value) { r.stereo = false; }},
      {"--half-rate", "", "Render", "mix at half the rate and play every frame twice",
       [&r](Value, Value) { r.halfRate = true; }},
      {"--seconds", "S", "Render",
       "render S seconds, up to 1200 (default: until the song\n"
       "ends, or comes back to a position it has played: its\n"
       "order, row and loop state; 1200 s at most for a song\n"
       "that does neither)",
       [&r](Value n, Value v) { r.seconds = RenderSeconds(n, v); }},
      apps::LoopOption(r, "Render",
                       "play the song N more times through, 0..1000: from its\n"
                       "start when it ends, from where it comes back otherwise"),
      {"--quiet", "", "Render", "say nothing on success, and draw no progress line",
       [&quiet](Value, Value) { quiet = true; }},
  };
  for (host::OptionRow& row : host::MachineOptions(r.machine)) table.push_back(std::move(row));
  return table;
}

const host::ProgramText kRender{
    "s3m-render",
    {{"FILE.s3m", "to play"}, {"OUT.wav", "to write"}},
    "Plays the S3M module FILE.s3m with the intro's player on the virtual PC, far\n"
    "faster than real time, and writes what the emulated sound card played to\n"
    "OUT.wav: 8-bit unsigned PCM at the rate it played. OUT.wav appears only\n"
    "when it is whole; \"-\" writes the WAV to standard output. The song plays\n"
    "until it ends or comes back to a position it has already played.\n",
    "Other",
    "\nExit codes: 0 the WAV was written, 1 it could not be written, 2 a bad command\n"
    "line or a module the player refuses, 128+N signal N (INT, TERM, HUP) cut it\n"
    "short.\n",
};

// A device or a pipe (/dev/null, a FIFO) is written as it is, whatever its name.
bool IsDeviceOrPipe(const std::filesystem::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

bool NamedWav(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension == ".wav";
}

// The output: a WAV file, never the module itself by any path to it.
void CheckOutput(const std::filesystem::path& module, const RenderCommandLine& line) {
  if (line.toStandardOutput) {
    if (host::SameFile(module, STDOUT_FILENO)) {
      throw host::UsageError{"standard output is " + module.string() + ", the module to play: send it elsewhere"};
    }
    return;
  }
  if (host::SameFile(module, line.out)) {
    throw host::UsageError{line.out.string() + " is " + module.string() +
                           ", the module to play: give the WAV a file of its own"};
  }
  if (!NamedWav(line.out) && !IsDeviceOrPipe(line.out)) {
    throw host::UsageError{"the output is written as WAV, and only to a name ending in .wav (or - for standard "
                           "output), not " + host::Quoted(line.out.string())};
  }
}

}  // namespace

RenderCommandLine ParseRenderCommandLine(std::span<const std::string_view> args) {
  RenderCommandLine result;
  static_cast<host::CommandLineOutcome&>(result) = host::ReadCommandLine(
      kRender, RenderOptionTable(result.request, result.quiet), args, [&](std::span<const std::string_view> operands) {
        result.request.module = std::filesystem::path(operands[0]);
        result.out = std::filesystem::path(operands[1]);
        result.toStandardOutput = operands[1] == "-";
        CheckOutput(result.request.module, result);
      });
  return result;
}

}  // namespace s3m_render
