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

#include "host/core/key_script.h"
#include "host/core/trace_writer.h"
#include "pc/clock.h"
#include "pc/machine.h"

namespace host {

enum class Aspect {
  FourThree,   // the picture stretched to 4:3, as a monitor of the time shows it
  Square,      // one VGA pixel is one square host pixel
};

// A picture to write at a virtual time.
struct TimedFile {
  pc::Time at = 0;
  std::filesystem::path file;
};

struct Options {
  bool headless = false;
  int scale = 0;                              // window size in whole steps; 0 = fit the display
  bool fullscreen = false;
  Aspect aspect = Aspect::FourThree;
  bool mute = false;
  std::optional<std::string> audioDevice;     // unset: the default sound device
  bool listAudioDevices = false;              // print the sound devices and end
  std::optional<std::filesystem::path> drive; // unset: see ChooseDrive
  bool pretendDpmi = false;
  std::vector<ScriptedKey> keys;
  std::vector<TimedFile> shots;               // PNG pictures
  std::vector<TimedFile> textShots;           // text screens as UTF-8 and attributes
  std::optional<std::filesystem::path> wav;
  std::optional<std::filesystem::path> video;
  int videoWidth = 960, videoHeight = 720;    // 640 x 400: the VGA's own, with its pixel aspect
  int videoRate = 70;                         // frames a second
  std::optional<pc::Time> until;
  bool ems = true;
  int emsPages = 256;
  uint8_t emsVersion = 0x40;
  pc::SoundCardConfig card;                   // the emulated sound card
  std::optional<std::string> blaster;         // BLASTER; unset: the card's text, empty: none
  std::optional<TraceRequest> trace;          // the machine's hardware talk to a file
};

constexpr int kMaxScale = 16;
constexpr int kMaxEmsPages = 2048;            // 32 MB, the most a LIM manager hands out

// What parsing leaves to do: run with `options`, or end at once with
// `exitCode`, writing `message` (to standard output when the code is 0, to
// standard error otherwise).
struct ParsedCommandLine {
  Options options;
  std::optional<int> exitCode;
  std::string message;
};

// `args` without the program name. Options take their value as the next
// argument or after "=" (--scale 3, --scale=3).
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

std::string HelpText();
std::string VersionText();

// The emulated drive: the one given, else the current directory when it
// holds the music module (any letter case), else the shipped one.
std::filesystem::path ChooseDrive(const std::optional<std::filesystem::path>& given,
                                  const std::filesystem::path& current,
                                  const std::filesystem::path& shipped);

// The machine the options describe.
pc::Config MakeConfig(const Options& options, pc::Pacing pacing, const std::filesystem::path& drive);

}  // namespace host
