#include "host/core/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

#include "host/core/seconds.h"
#include "settings/settings.h"

#ifndef INTRO_VERSION
#define INTRO_VERSION "unknown"
#endif

namespace host {
namespace {

constexpr std::string_view kProgram = "intro";

struct Failure {
  std::string message;
};

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

Failure BadValue(std::string_view option, std::string_view value, std::string_view expected) {
  return {"bad value " + Quoted(value) + " for " + std::string(option) + ": expected " +
          std::string(expected)};
}

int ParseWhole(std::string_view option, std::string_view value, int lowest, int highest) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number < lowest ||
      number > highest) {
    throw BadValue(option, value,
                   "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
  }
  return number;
}

pc::Time ParseTime(std::string_view option, std::string_view value) {
  const std::optional<pc::Time> time = ParseSeconds(value);
  if (!time) throw BadValue(option, value, "a time in seconds, such as 12 or 4.5");
  return *time;
}

// An output's folder must exist: better said now than after the whole run.
std::filesystem::path OutputFile(std::string_view option, std::string_view value, std::string_view file) {
  const std::filesystem::path path(file);
  const std::filesystem::path folder = path.parent_path();
  std::error_code error;
  if (path.filename().empty() || (!folder.empty() && !std::filesystem::is_directory(folder, error))) {
    throw BadValue(option, value, "a file in a folder that exists");
  }
  return path;
}

TimedFile ParseTimedFile(std::string_view option, std::string_view value) {
  const size_t equals = value.find('=');
  if (equals == std::string_view::npos || equals + 1 == value.size()) {
    throw BadValue(option, value, "T=FILE, such as 12.5=shot.png");
  }
  const std::optional<pc::Time> time = ParseSeconds(value.substr(0, equals));
  if (!time) throw BadValue(option, value, "T=FILE with T a time in seconds, such as 12.5=shot.png");
  return {*time, OutputFile(option, value, value.substr(equals + 1))};
}

Options Parse(std::span<const std::string_view> args, bool& help, bool& version) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg.substr(0, 2) != "--") throw Failure{"unexpected argument " + Quoted(arg)};
    std::optional<std::string_view> inlineValue;
    const size_t equals = arg.find('=');
    if (equals != std::string_view::npos) {
      inlineValue = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    bool takesValue = false;
    auto value = [&]() -> std::string_view {
      takesValue = true;
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw Failure{std::string(arg) + " needs a value (see --help)"};
      return args[++i];
    };
    if (arg == "--help") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--scale") {
      o.scale = ParseWhole(arg, value(), 1, kMaxScale);
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--aspect") {
      const std::string_view v = value();
      if (v == "4:3") {
        o.aspect = Aspect::FourThree;
      } else if (v == "square") {
        o.aspect = Aspect::Square;
      } else {
        throw BadValue(arg, v, "4:3 or square");
      }
    } else if (arg == "--mute") {
      o.mute = true;
    } else if (arg == "--drive") {
      const std::string_view v = value();
      std::error_code error;
      if (v.empty() || !std::filesystem::is_directory(v, error)) {
        throw BadValue(arg, v, "a directory that exists");
      }
      o.drive = std::filesystem::path(v);
    } else if (arg == "--dpmi") {
      o.pretendDpmi = true;
    } else if (arg == "--keys") {
      const std::string_view v = value();
      KeyScriptParse script = ParseKeyScript(v);
      if (!script.error.empty()) throw Failure{"bad key script for --keys: " + script.error};
      o.keys.insert(o.keys.end(), script.keys.begin(), script.keys.end());
    } else if (arg == "--shot") {
      o.shots.push_back(ParseTimedFile(arg, value()));
    } else if (arg == "--text-shot") {
      o.textShots.push_back(ParseTimedFile(arg, value()));
    } else if (arg == "--wav") {
      const std::string_view v = value();
      o.wav = OutputFile(arg, v, v);
    } else if (arg == "--video") {
      const std::string_view v = value();
      if (!std::filesystem::path(v).has_extension() || !std::filesystem::path(v).has_stem()) {
        throw BadValue(arg, v, "a file name with an extension, such as show.mp4 or show.y4m");
      }
      o.video = OutputFile(arg, v, v);
    } else if (arg == "--until") {
      o.until = ParseTime(arg, value());
    } else if (arg == "--no-ems") {
      o.ems = false;
    } else if (arg == "--ems-pages") {
      o.emsPages = ParseWhole(arg, value(), 0, kMaxEmsPages);
    } else if (arg == "--ems-version") {
      const std::string_view v = value();
      if (v == "3.2") {
        o.emsVersion = 0x32;
      } else if (v == "4.0") {
        o.emsVersion = 0x40;
      } else {
        throw BadValue(arg, v, "3.2 or 4.0");
      }
    } else {
      throw Failure{"unknown option " + Quoted(arg) + " (see --help)"};
    }
    if (inlineValue && !takesValue) {
      throw Failure{std::string(arg) + " takes no value, but was given " + Quoted(*inlineValue)};
    }
  }
  return o;
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
  ParsedCommandLine result;
  bool help = false, version = false;
  try {
    result.options = Parse(args, help, version);
  } catch (const Failure& failure) {
    result.exitCode = 2;
    result.message = std::string(kProgram) + ": " + failure.message + "\n";
    return result;
  }
  if (help) {
    result.exitCode = 0;
    result.message = HelpText();
  } else if (version) {
    result.exitCode = 0;
    result.message = VersionText();
  }
  return result;
}

std::string VersionText() { return std::string(kProgram) + " " INTRO_VERSION "\n"; }

std::string HelpText() {
  return R"(Usage: intro [options]

Plays the New-Year intro in a window with sound, or headless for tests and
video export. Times T are virtual seconds since the machine started (4.5).

Window:
  --scale N            window size in whole steps of 640x480, 720x400 with square
                       pixels (default: the largest that fits the display)
  --fullscreen         start in borderless fullscreen (F11 or Alt+Enter toggles)
  --aspect 4:3|square  show the picture 4:3 as a monitor does (default), or with square pixels
  --mute               open no audio device
Machine:
  --drive DIR          the emulated drive (default: the current directory when it
                       holds kelm_m12.s3m, else the shipped music folder)
  --dpmi               pretend a DPMI host is running
  --no-ems             no expanded-memory manager
  --ems-pages N        16 KB pages in the expanded-memory pool (default 256)
  --ems-version V      expanded-memory version, 3.2 or 4.0 (default 4.0)
  --until T            end the program through its exit chain at T
Input:
  --keys SCRIPT        keys to type, separated by commas: 1 / F1,F1,2 / @4.5:ESC.
                       A key with @T: is typed at T; one without when the program
                       looks for a key. Names: 0..9, A..Z, F1..F12, ESC, ENTER,
                       SPACE, TAB, BACKSPACE, UP, DOWN, LEFT, RIGHT, KP0..KP9
Output:
  --headless           no window and no sound device; virtual time runs as fast
                       as the machine can, and the same options give the same output
  --shot T=FILE.png    the picture on the screen at T (repeatable)
  --text-shot T=FILE   the text screen at T: 25 lines of characters, then 25
                       lines of attributes in hex (repeatable)
  --wav FILE           all sound the machine made, 16-bit stereo at 45454 Hz
  --video FILE         picture at 70 frames a second with the sound, through
                       ffmpeg; FILE.y4m, or no ffmpeg, gives a y4m file and a WAV
  --help, --version    print this or the version and exit

Exit codes: the program's own; 1 when an output could not be written; 2 for a
bad command line, no display, or a key wait the key script can never answer.
)";
}

std::filesystem::path ChooseDrive(const std::optional<std::filesystem::path>& given,
                                  const std::filesystem::path& current,
                                  const std::filesystem::path& shipped) {
  if (given) return *given;
  std::error_code error;
  for (std::filesystem::directory_iterator it(current, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (name == settings::kModuleFileName && it->is_regular_file(error)) return current;
  }
  return shipped;
}

pc::Config MakeConfig(const Options& options, pc::Pacing pacing, const std::filesystem::path& drive) {
  pc::Config config;
  config.pacing = pacing;
  config.drive = drive;
  config.pretendDpmi = options.pretendDpmi;
  config.ems = options.ems;
  config.emsPages = options.emsPages;
  config.emsVersion = options.emsVersion;
  config.stopAt = options.until;
  return config;
}

}  // namespace host
