// Renders an S3M module with the intro's player on the virtual PC, through
// the same output ring, DMA controller and emulated card as the intro, and
// hands over the bytes the card plays, block by block.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "pc/machine.h"

namespace apps {

// A song that loops by itself (a jump back at its end) plays for this long at
// most (RenderRequest::passLimitSeconds); with repetitions asked for, each
// pass may last this long.
constexpr double kMaxRenderSeconds = 20 * 60;

struct RenderRequest {
  std::filesystem::path module;              // the S3M file on the host
  // The machine: its card, expanded memory (where samples and patterns may
  // go) and BLASTER; the render sets its pacing and its drive, the module's folder.
  pc::Config machine;
  uint16_t rate = 45454;                     // Hz asked for; the card lowers it as it must
  bool stereo = true;
  bool halfRate = false;                     // mix at half the rate, every frame played twice
  std::optional<double> seconds;             // unset: until the song's end with looping off
  int loops = 0;                             // play the song this many more times; below 0 for ever
  double passLimitSeconds = kMaxRenderSeconds; // unset seconds: a pass this long is taken as endless
};

// The request's machine as the render boots it: headless, its drive the
// module's folder.
pc::Config RenderMachine(const RenderRequest& request);

// What the card played, as the card played it.
struct RenderFormat {
  uint16_t rate = 0;                         // the rate the card really plays, Hz
  int channels = 0;                          // 1 or 2
};

enum class RenderOutcome {
  Rendered,                                  // the song (or the time asked for) was played
  Refused,                                   // the loader or the output set-up refused: see message
  EndlessSong,                               // a pass lasted kMaxRenderSeconds: the song never ends by itself
  Interrupted,                               // Ctrl+C or SIGTERM arrived (while QuitSignals were installed)
};

struct RenderResult {
  RenderOutcome outcome = RenderOutcome::Refused;
  RenderFormat format;
  uint64_t frames = 0;                       // frames handed over
  std::string message;                       // the intro's message when refused
  int16_t error = 0;                         // the PlayerError when refused; 0 when no card was found
  int signal = 0;                            // Interrupted: the signal
};

// `started` is called once the card's format is known, before any bytes;
// `played` with every run of bytes in order (unsigned 8-bit, interleaved
// left, right in stereo).
RenderResult RenderModule(const RenderRequest& request, const std::function<void(const RenderFormat&)>& started,
                          const std::function<void(std::span<const uint8_t>)>& played);

// The same render, for a caller that steps it (apps/stepped_render.h). All
// three run on the machine's thread, inside the program.
struct RenderDriver {
  std::function<void(const RenderFormat&)> started;
  std::function<void(std::span<const uint8_t>)> played;
  // While the card plays, after each interrupt point of the program's wait,
  // with no interrupt handler running: the player's controls and views may be
  // used here. False ends the render there (outcome Rendered).
  std::function<bool()> between;
};
RenderResult RenderModule(const RenderRequest& request, const RenderDriver& driver);

}  // namespace apps
