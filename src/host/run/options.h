// The intro's command line: what the user asked for, parsed and checked,
// before anything runs.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/exports/export_request.h"
#include "host/exports/trace_writer.h"
#include "host/run/command_line.h"
#include "host/run/key_script.h"
#include "host/view/view_layout.h"
#include "pc/clock.h"
#include "pc/machine.h"

namespace host {

struct Options {
  bool headless = false;
  bool quiet = false;                         // no progress line on the terminal
  int scale = 0;                              // window size in whole steps; 0 = fit the display
  bool fullscreen = false;
  Aspect aspect = Aspect::FourThree;
  bool mute = false;
  std::optional<std::string> audioDevice;     // unset: the default sound device
  bool listAudioDevices = false;              // print the sound devices and end
  std::optional<std::filesystem::path> drive; // unset: see ChooseDrive
  std::vector<ScriptedKey> keys;
  std::vector<TimedFile> shots;               // PNG pictures
  std::vector<TimedFile> textShots;           // text screens as UTF-8 and attributes
  std::optional<std::filesystem::path> wav;
  std::optional<std::filesystem::path> video;
  int videoWidth = 960, videoHeight = 720;    // 640 x 400: the VGA's own, with its pixel aspect
  int videoRate = 70;                         // frames a second
  std::optional<TraceRequest> trace;          // the machine's hardware talk to a file
  // The machine: DPMI, expanded memory, the sound card, BLASTER, and the
  // time to end at (--until); its pacing and drive are the run's, see MakeConfig.
  pc::Config machine;
};

constexpr int kMaxScale = 16;
constexpr int kMaxVideoRate = 70;             // the VGA's own

// What parsing leaves to do: run with `options`, or end at once (see
// CommandLineOutcome).
struct ParsedCommandLine : CommandLineOutcome {
  Options options;
};

// `args` without the program name, read by the command-line engine.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

std::string IntroHelpText();

// The emulated drive: the one given, else the current directory when it
// holds the music module (any letter case), else the shipped one.
std::filesystem::path ChooseDrive(const std::optional<std::filesystem::path>& given,
                                  const std::filesystem::path& current,
                                  const std::filesystem::path& shipped);

// The exports the options ask for.
ExportRequest ExportsOf(const Options& options);

// The machine the options describe.
pc::Config MakeConfig(const Options& options, pc::Pacing pacing, const std::filesystem::path& drive);

}  // namespace host
