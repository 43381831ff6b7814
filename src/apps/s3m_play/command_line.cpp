// s3m-play's options: the card's rate and the song's repeats as s3m-render
// takes them, the sound device as the intro takes it, the view, and the
// machine's.
#include "apps/s3m_play/command_line.h"

#include <utility>

#include "apps/render_options.h"
#include "host/run/machine_options.h"

namespace s3m_play {
namespace {

// Turns s3m-play's arguments into a PlayCommandLine. The rows' callbacks write into the result's
// PlayOptions, those for rate, loops and machine into the RenderRequest inside it, so the table
// must not outlive that result. Once the operands arrive, a last callback collects the files and
// refuses combinations that make no sense. The request's module is not set here, as it changes
// with each file.
host::OptionTable PlayOptionTable(PlayOptions& o) {
  using Value = std::string_view;
  apps::RenderRequest& r = o.request;
  host::OptionTable table = {
      apps::CardRateOption(r, "Play"),
      apps::LoopOption(r, "Play", "play each song N more times before it ends, 0..1000"),
      {"--quiet", "", "Play", "one line per file, and no view redrawn on a terminal",
       [&o](Value, Value) { o.quiet = true; }},
      {"--stdout", "", "Play",
       "write the raw frames (signed 16-bit stereo, native order,\n"
       "at the card's rate) to standard output, opening no sound\n"
       "device",
       [&o](Value, Value) { o.toStdout = true; }},
      {"--audio-device", "NAME", "Play", "play through this sound device (see --list-audio-devices)",
       [&o](Value, Value v) { o.audioDevice = std::string(v); }},
      {"--list-audio-devices", "", "Play", "print the names of the sound devices and exit",
       [&o](Value, Value) { o.listAudioDevices = true; }},
  };
  for (host::OptionRow& row : host::MachineOptions(r.machine)) table.push_back(std::move(row));
  return table;
}

// The keys named here repeat by hand what KeyDecoder in keys.cpp accepts, and the first two exit
// codes repeat the constants in the header; change them together.
const host::ProgramText kPlay{
    "s3m-play",
    {{"FILE...", "to play", true}},
    "Plays the S3M modules FILE... one after another through the sound device,\n"
    "with the intro's player on the virtual PC: its mixer, output ring, DMA and\n"
    "emulated sound card, as the intro plays its music. On a terminal it shows\n"
    "where the song is, its time and each channel's level, and takes these keys:\n"
    "  space pause, left/right previous/next order, p/n previous/next file,\n"
    "  +/- volume, 1..9 mute or unmute that channel, q or Esc quit.\n",
    "Other",
    "\nExit codes: 0 every file played, 1 the player refused a file (the others\n"
    "played), 2 a bad command line or no sound device, 128+N signal N ended it.\n",
};

}  // namespace

PlayCommandLine ParsePlayCommandLine(std::span<const std::string_view> args) {
  PlayCommandLine result;
  PlayOptions& options = result.options;
  // Assigns the outcome alone and leaves the options, filled while the call ran, untouched.
  static_cast<host::CommandLineOutcome&>(result) =
      host::ReadCommandLine(kPlay, PlayOptionTable(options), args, [&](std::span<const std::string_view> operands) {
        for (std::string_view file : operands) options.files.emplace_back(file);
        // Listing the devices needs no file, so it leaves before the checks; even --stdout
        // together with --audio-device passes then.
        if (options.listAudioDevices) return;
        if (options.files.empty()) throw host::UsageError{"give one FILE or more to play (see --help)"};
        // The device is optional and tested for presence, so an empty NAME counts as given too.
        if (options.toStdout && options.audioDevice) {
          throw host::UsageError{"--stdout opens no sound device: give it or --audio-device, not both"};
        }
      });
  return result;
}

}  // namespace s3m_play
