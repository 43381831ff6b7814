// s3m-render's options: what the card is asked to play, for how long, and
// the machine's.
#include "apps/s3m_render/command_line.h"

#include <utility>

#include "apps/render_options.h"
#include "host/run/machine_options.h"

namespace s3m_render {
namespace {

// The value is parsed and checked as a pc::Time and only then turned into seconds. Zero and
// negative times are refused, while the limit itself is accepted.
double RenderSeconds(std::string_view option, std::string_view value) {
  const pc::Time time = host::TimeValue(option, value);
  if (time <= 0 || time > pc::Time(apps::kMaxRenderSeconds) * pc::kSecond) {
    throw host::BadValue(option, value, "a time above 0 s, at most 1200 s");
  }
  // Both operands become double before the division, so a fraction survives: a time of 2.5 *
  // pc::kSecond gives 2.5.
  return double(time) / double(pc::kSecond);
}

// The rows' callbacks keep a reference to `r` and write into it when they run, so `r` must outlive
// the table.
host::OptionTable RenderOptionTable(apps::RenderRequest& r) {
  using Value = std::string_view;
  host::OptionTable table = {
      apps::CardRateOption(r, "Render"),
      {"--mono", "", "Render", "mono output (default stereo, where the card has it)",
       [&r](Value, Value) { r.stereo = false; }},
      {"--half-rate", "", "Render", "mix at half the rate and play every frame twice",
       [&r](Value, Value) { r.halfRate = true; }},
      {"--seconds", "S", "Render",
       "render S seconds, up to 1200 (default: until the song\n"
       "ends with looping off, or comes back to a row it has played)",
       [&r](Value n, Value v) { r.seconds = RenderSeconds(n, v); }},
      apps::LoopOption(r, "Render", "play the song N more times before it ends, 0..1000"),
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
    "when it is whole.\n",
    "Other",
    "\nExit codes: 0 the WAV was written, 1 it could not be written, 2 a bad command\n"
    "line or a module the player refuses, 128+N signal N cut it short.\n",
};

}  // namespace

RenderCommandLine ParseRenderCommandLine(std::span<const std::string_view> args) {
  RenderCommandLine result;
  // The assignment through the cast replaces only the base part, the outcome. The request and the
  // output path, which the callbacks fill during this call, stay as they were set.
  static_cast<host::CommandLineOutcome&>(result) = host::ReadCommandLine(
      kRender, RenderOptionTable(result.request), args, [&](std::span<const std::string_view> operands) {
        // The indices follow the operand order in kRender, FILE.s3m then OUT.wav, and need both to
        // be present.
        result.request.module = std::filesystem::path(operands[0]);
        result.out = std::filesystem::path(operands[1]);
      });
  return result;
}

}  // namespace s3m_render
