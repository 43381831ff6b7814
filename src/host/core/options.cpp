/*
 * Turns the command line into Options, and Options into the emulated machine's configuration.
 * Parse splits each argument into a name and a value, finds the name's row in kOptionTable and
 * calls the row's handler, which checks the value and stores it in a Request. A handler rejects a
 * value by throwing Failure, which ParseCommandLine turns into exit code 2 and a message. Settings
 * that depend on each other, those of the trace, are settled by FinishTrace after the last
 * argument. ChooseDrive and MakeConfig serve the step after parsing.
 */
#include "host/core/options.h"
#include "host/core/video_export.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <set>
#include <system_error>

#include "host/core/help_text.h"
#include "host/core/seconds.h"
#include "settings/settings.h"

#ifndef INTRO_VERSION
// Must be a string literal, because VersionText joins it to its neighbours at compile time.
#define INTRO_VERSION "unknown"
#endif

namespace host {
namespace {

constexpr std::string_view kProgram = "intro";

// Thrown by the parser and the handlers and caught in ParseCommandLine, which adds the program's
// name in front and the line end, so a message carries neither.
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

// Accepts the text only if all of it is a number within the two bounds, both included. "12x" stops
// before its end, an empty text and "+5" are not numbers to from_chars, and one too large for int
// comes back as an error; each is reported with the permitted range.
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

// The value is the option's whole value, quoted in the message, and the text is the part that
// holds the time. For "--shot 1x=a.png" the message shows 1x=a.png while only 1x is parsed.
pc::Time ParseTime(std::string_view option, std::string_view value, std::string_view text) {
  const SecondsParse time = ParseSecondsWithReason(text);
  if (!time.time) {
    throw Failure{"bad value " + Quoted(value) + " for " + std::string(option) + ": " + time.problem + "; expected " +
                  std::string(kSecondsForms)};
  }
  return *time.time;
}

// An output's folder must exist, and the output must not be one: better said
// now than after the whole run.
std::filesystem::path OutputFile(std::string_view option, std::string_view value, std::string_view file) {
  const std::filesystem::path path(file);
  const std::filesystem::path folder = path.parent_path();
  // Passing an error code keeps the file system calls from throwing; a path that cannot be
  // examined simply counts as no directory.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    throw Failure{"bad value " + Quoted(value) + " for " + std::string(option) + ": " + Quoted(file) +
                  " is a directory; expected a file"};
  }
  // "out/" has no file name and is refused. A bare "show.wav" has an empty folder, which means the
  // current directory and needs no check.
  if (path.filename().empty() || (!folder.empty() && !std::filesystem::is_directory(folder, error))) {
    throw BadValue(option, value, "a file in a folder that exists");
  }
  return path;
}

TimedFile ParseTimedFile(std::string_view option, std::string_view value, std::string_view example) {
  // The first equals sign separates the two parts, so the file name may hold more of them:
  // "12.5=a=b.png" is the time 12.5 and the file a=b.png.
  const size_t equals = value.find('=');
  // Only a missing sign or a missing file is caught here; an empty time, as in "=a.png", is left
  // to ParseTime.
  if (equals == std::string_view::npos || equals + 1 == value.size()) {
    throw BadValue(option, value, "T=FILE, such as " + std::string(example));
  }
  return {ParseTime(option, value, value.substr(0, equals)), OutputFile(option, value, value.substr(equals + 1))};
}

// A shot is a PNG file, and its name says so.
TimedFile ParseShot(std::string_view option, std::string_view value) {
  TimedFile shot = ParseTimedFile(option, value, "12.5=shot.png");
  std::string extension = shot.file.extension().string();
  // The comparison ignores case, so shot.PNG passes. The lambda takes unsigned char because
  // tolower is undefined for negative values, which a plain char may have.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (extension != ".png") {
    throw BadValue(option, value, "T=FILE.png: a shot is written as PNG, and only to a name ending in .png");
  }
  return shot;
}

// What the command line asks for, as the rows fill it in.
struct Request {
  Options options;
  bool help = false;
  bool version = false;
  TraceRequest trace;            // what the --trace options say, kept when --trace is given
  bool traced = false;           // --trace was given
  std::string_view traceFilter;  // the first of the trace's filter options given
};

// One option: its name, the value it takes ("" for none), the group and text
// of its help, and what it does. The parser and --help both read kOptionTable,
// so an option is one row plus its handler. A help text's lines after the
// first are continuation lines; rows of one group stand together, in the
// order --help shows them.
struct OptionRow {
  std::string_view name;
  std::string_view valueName;
  std::string_view group;
  std::string_view help;
  // A plain function pointer, so a lambda in the table cannot capture anything; whatever a handler
  // has to remember goes into the Request. The value is empty for an option that takes none.
  void (*apply)(Request& request, std::string_view option, std::string_view value);
};

// Handlers of the options that need more than a line.
void ApplyAspect(Request& r, std::string_view option, std::string_view v) {
  if (v == "4:3") {
    r.options.aspect = Aspect::FourThree;
  } else if (v == "square") {
    r.options.aspect = Aspect::Square;
  } else {
    throw BadValue(option, v, "4:3 or square");
  }
}

void ApplyDrive(Request& r, std::string_view option, std::string_view v) {
  std::error_code error;
  // The error code form makes a missing or unreadable path a bad value with the usual message
  // instead of an exception.
  if (v.empty() || !std::filesystem::is_directory(v, error)) throw BadValue(option, v, "a directory that exists");
  r.options.drive = std::filesystem::path(v);
}

void ApplyEmsVersion(Request& r, std::string_view option, std::string_view v) {
  if (v == "3.2") {
    // The version is packed with the major number in the high four bits and the minor in the low
    // four.
    r.options.emsVersion = 0x32;
  } else if (v == "4.0") {
    r.options.emsVersion = 0x40;
  } else {
    throw BadValue(option, v, "3.2 or 4.0");
  }
}

void ApplyCard(Request& r, std::string_view option, std::string_view v) {
  static constexpr std::pair<std::string_view, pc::SoundCardType> kCards[] = {
      {"none", pc::SoundCardType::None}, {"sb1", pc::SoundCardType::Sb1}, {"sb2", pc::SoundCardType::Sb2},
      {"sbpro", pc::SoundCardType::SbPro}, {"sb16", pc::SoundCardType::Sb16}};
  for (const auto& [name, type] : kCards) {
    if (v == name) {
      // Only the type changes, so --card can stand before or after --card-port, --card-irq and the
      // DMA options without undoing them.
      r.options.card.type = type;
      return;
    }
  }
  throw BadValue(option, v, "none, sb1, sb2, sbpro or sb16");
}

// A base port 2X0h, written in hexadecimal with or without the h: 220, 240h.
void ApplyCardPort(Request& r, std::string_view option, std::string_view v) {
  std::string_view digits = v;
  // One trailing h is dropped, so 240h and 240 both give 240h. A 0x prefix is not accepted:
  // from_chars reads the 0, stops at the x, and the test below sees unread text.
  if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H')) digits.remove_suffix(1);
  unsigned port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port, 16);
  // The remainder test keeps to multiples of 10h: 220 and 2F0 pass, 225 does not. The upper bound
  // also makes the narrowing to 16 bits below lossless.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || port < 0x200 ||
      port > 0x2F0 || port % 0x10 != 0) {
    throw BadValue(option, v, "a base port 2X0 in hexadecimal, from 200 to 2F0");
  }
  r.options.card.port = uint16_t(port);
}

void ApplyBlaster(Request& r, std::string_view, std::string_view v) {
  // The word none is stored as an empty text, the same as "--blaster=" gives. It is matched
  // exactly, so NONE would be taken as the variable's text.
  r.options.blaster = v == "none" ? std::string() : std::string(v);
}

void ApplyKeys(Request& r, std::string_view, std::string_view v) {
  KeyScriptParse script = ParseKeyScript(v);
  // Checked before the keys are added, so a script with an error contributes none of its keys.
  if (!script.error.empty()) throw Failure{"bad key script for --keys: " + script.error};
  r.options.keys.insert(r.options.keys.end(), script.keys.begin(), script.keys.end());
}

void ApplyVideo(Request& r, std::string_view option, std::string_view v) {
  // A name such as .mp4 is refused too: a leading dot does not start an extension, so the whole
  // name counts as the stem.
  if (!std::filesystem::path(v).has_extension() || !std::filesystem::path(v).has_stem()) {
    throw BadValue(option, v, "a file name with an extension, such as show.mp4 or show.y4m");
  }
  r.options.video = OutputFile(option, v, v);
}

void ApplyTracePorts(Request& r, std::string_view option, std::string_view v) {
  const auto ranges = ParsePortRanges(v);
  if (!ranges) throw BadValue(option, v, "hex ports and ranges, such as 20-21,40-43,3DA");
  // Ranges are added to those already there, so two --trace-ports options select the ports of both
  // lists.
  r.trace.ports.insert(r.trace.ports.end(), ranges->begin(), ranges->end());
}

// A filter of the trace is one of its rows' handlers, and notes that it was given.
template <void (*Set)(Request&, std::string_view, std::string_view)>
void ApplyTraceFilter(Request& r, std::string_view option, std::string_view v) {
  Set(r, option, v);
  // Only the first filter is kept, to be named in the message if --trace turns out to be missing.
  if (r.traceFilter.empty()) r.traceFilter = option;
}

// The trace's filters mean nothing without the trace.
void FinishTrace(Request& r) {
  // Runs after all the arguments have been read, so the filters may stand before --trace on the
  // command line.
  if (!r.traced) {
    if (!r.traceFilter.empty()) throw Failure{std::string(r.traceFilter) + " needs --trace FILE"};
    return;
  }
  // The trace takes events from the first time up to but not including the second, so equal times
  // would select nothing and are refused as well.
  if (r.trace.until && *r.trace.until <= r.trace.from) throw Failure{"--trace-until must come after --trace-from"};
  // Until this copy the settings exist only in the Request, and Options receives them only when
  // --trace was given.
  r.options.trace = r.trace;
}

// An empty value name is what marks an option as a plain switch: Parse then refuses a value and
// does not count repeats. The narrowing casts in the rows rely on the bounds given to ParseWhole;
// a line from 2 to 15, for instance, fits a byte.
const OptionRow kOptionTable[] = {
    {"--scale", "N", "Window",
     "window size in whole steps of 640x480, 720x400 with square\n"
     "pixels (default: the largest that fits the display)",
     [](Request& r, std::string_view o, std::string_view v) { r.options.scale = ParseWhole(o, v, 1, kMaxScale); }},
    {"--fullscreen", "", "Window", "start in borderless fullscreen (F11 or Alt+Enter toggles)",
     [](Request& r, std::string_view, std::string_view) { r.options.fullscreen = true; }},
    {"--aspect", "4:3|square", "Window", "show the picture 4:3 as a monitor does (default), or with square pixels",
     ApplyAspect},
    {"--mute", "", "Window", "open no audio device",
     [](Request& r, std::string_view, std::string_view) { r.options.mute = true; }},
    {"--audio-device", "NAME", "Window", "play through this sound device (see --list-audio-devices)",
     [](Request& r, std::string_view, std::string_view v) { r.options.audioDevice = std::string(v); }},
    {"--list-audio-devices", "", "Window", "print the names of the sound devices and exit",
     [](Request& r, std::string_view, std::string_view) { r.options.listAudioDevices = true; }},
    {"--drive", "DIR", "Machine",
     "the emulated drive (default: the current directory when it\n"
     "holds the music module, else the shipped music folder)",
     ApplyDrive},
    {"--dpmi", "", "Machine", "pretend a DPMI host is running",
     [](Request& r, std::string_view, std::string_view) { r.options.pretendDpmi = true; }},
    {"--no-ems", "", "Machine", "no expanded-memory manager",
     [](Request& r, std::string_view, std::string_view) { r.options.ems = false; }},
    {"--ems-pages", "N", "Machine", "16 KB pages in the expanded-memory pool (default 256)",
     [](Request& r, std::string_view o, std::string_view v) { r.options.emsPages = ParseWhole(o, v, 0, kMaxEmsPages); }},
    {"--ems-version", "V", "Machine", "expanded-memory version, 3.2 or 4.0 (default 4.0)", ApplyEmsVersion},
    {"--card", "TYPE", "Machine",
     "the sound card: none, sb1, sb2, sbpro or sb16 (default sb16)", ApplyCard},
    {"--card-port", "2X0", "Machine", "the card's base port in hexadecimal (default 220)", ApplyCardPort},
    {"--card-irq", "N", "Machine", "the card's interrupt line, 2 to 15 (default 7)",
     [](Request& r, std::string_view o, std::string_view v) { r.options.card.irq = uint8_t(ParseWhole(o, v, 2, 15)); }},
    {"--card-dma", "N", "Machine", "the card's 8-bit DMA channel, 0 to 3 (default 1)",
     [](Request& r, std::string_view o, std::string_view v) { r.options.card.dma8 = uint8_t(ParseWhole(o, v, 0, 3)); }},
    {"--card-hdma", "N", "Machine", "the card's 16-bit DMA channel, 5 to 7 (default 5)",
     [](Request& r, std::string_view o, std::string_view v) { r.options.card.dma16 = uint8_t(ParseWhole(o, v, 5, 7)); }},
    {"--blaster", "TEXT|none", "Machine",
     "the program's BLASTER variable (default: the card's own,\n"
     "such as A220 I7 D1 H5 T6); none: no variable",
     ApplyBlaster},
    {"--until", "T", "Machine", "end the program through its exit chain at T",
     [](Request& r, std::string_view o, std::string_view v) { r.options.until = ParseTime(o, v, v); }},
    {"--keys", "SCRIPT", "Input",
     "keys to type, separated by commas: 1 / F1,F1,2 / @4.5:ESC.\n"
     "A key with @T: is typed at T; one without when the program\n"
     "looks for a key. Names: 0..9, A..Z, F1..F12, ESC, ENTER,\n"
     "SPACE, TAB, BACKSPACE, UP, DOWN, LEFT, RIGHT, KP0..KP9.\n"
     "Given again, the next script follows the one before",
     ApplyKeys},
    {"--trace", "FILE", "Trace (headless and in the window)",
     "the machine's hardware talk, one tab-separated line per\n"
     "event: port reads and writes, software and hardware\n"
     "interrupts, ends of interrupt, DMA blocks (see README)",
     [](Request& r, std::string_view o, std::string_view v) {
       // The file goes into the Request's trace rather than into Options, beside whatever the
       // filters have stored or will store there.
       r.trace.file = OutputFile(o, v, v);
       r.traced = true;
     }},
    {"--trace-ports", "LIST", "Trace (headless and in the window)",
     "only these hex ports, e.g. 20-21,40-43,220-22F,3C8-3C9\n"
     "(interrupts and DMA blocks stay)",
     ApplyTraceFilter<ApplyTracePorts>},
    {"--trace-from", "T", "Trace (headless and in the window)", "only events at or after T",
     ApplyTraceFilter<[](Request& r, std::string_view o, std::string_view v) { r.trace.from = ParseTime(o, v, v); }>},
    {"--trace-until", "T", "Trace (headless and in the window)", "only events before T",
     ApplyTraceFilter<[](Request& r, std::string_view o, std::string_view v) { r.trace.until = ParseTime(o, v, v); }>},
    {"--trace-no-poll", "", "Trace (headless and in the window)",
     "a run of identical reads of one port is one line with a count",
     ApplyTraceFilter<[](Request& r, std::string_view, std::string_view) { r.trace.foldPolls = true; }>},
    {"--headless", "", "Output",
     "no window and no sound device; virtual time runs as fast\n"
     "as the machine can, and the same options give the same output",
     [](Request& r, std::string_view, std::string_view) { r.options.headless = true; }},
    {"--shot", "T=FILE.png", "Output", "the picture on the screen at T (repeatable)",
     [](Request& r, std::string_view o, std::string_view v) { r.options.shots.push_back(ParseShot(o, v)); }},
    {"--text-shot", "T=FILE", "Output",
     "the text screen at T: 25 lines of characters, then 25\n"
     "lines of attributes in hex (repeatable)",
     [](Request& r, std::string_view o, std::string_view v) {
       // Unlike a shot, a text shot may have any extension.
       r.options.textShots.push_back(ParseTimedFile(o, v, "12.5=screen.txt"));
     }},
    {"--wav", "FILE", "Output", "all sound the machine made, 16-bit stereo at 45454 Hz",
     [](Request& r, std::string_view o, std::string_view v) { r.options.wav = OutputFile(o, v, v); }},
    {"--video", "FILE", "Output",
     "the picture with the sound, through ffmpeg (H.264 for .mp4,\n"
     ".mkv, .mov); FILE.y4m, or no ffmpeg, gives a raw 640x400\n"
     "y4m file and a WAV",
     ApplyVideo},
    {"--video-size", "WxH", "Output",
     "the encoded video's size (default 960x720): square pixels,\n"
     "the picture at 4:3 as in the window (1440x1080, 960x720...);\n"
     "640x400 is the VGA's own, with its pixel aspect",
     [](Request& r, std::string_view o, std::string_view v) {
       // Width and height are parsed as a pair before either is stored, so a bad size leaves the
       // defaults untouched.
       const std::optional<VideoSize> size = ParseVideoSize(v);
       if (!size) throw BadValue(o, v, "WIDTHxHEIGHT, even numbers from 320x200 to 7680x4320, such as 1440x1080");
       r.options.videoWidth = size->width;
       r.options.videoHeight = size->height;
     }},
    {"--video-rate", "N", "Output",
     "the video's frames a second, 1 to 70 (default 70, the VGA's):\n"
     "each frame shows the picture on the screen at its time",
     [](Request& r, std::string_view o, std::string_view v) { r.options.videoRate = ParseWhole(o, v, 1, 70); }},
    {"--help", "", "Output", "print this and exit",
     [](Request& r, std::string_view, std::string_view) { r.help = true; }},
    {"--version", "", "Output", "print the version and exit",
     [](Request& r, std::string_view, std::string_view) { r.version = true; }},
};

// The options that may be given more than once, each adding to the others.
// Any other option with a value is given once, so that no value is dropped
// unseen.
constexpr std::string_view kRepeatable[] = {"--keys", "--shot", "--text-shot", "--trace-ports"};

// The names must match the table exactly. The message in Parse and the usage text in HelpText
// spell the same four names out, so a change to the list has to be made there too.
bool Repeatable(std::string_view name) {
  return std::find(std::begin(kRepeatable), std::end(kRepeatable), name) != std::end(kRepeatable);
}

// Finds the exact name only; abbreviations and other letter cases are unknown options. The pointer
// stays valid because the table is static.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptionTable)
    if (row.name == name) return &row;
  return nullptr;
}

Request Parse(std::span<const std::string_view> args) {
  Request request;
  // Holds views of the names in the static table, not of the arguments.
  std::set<std::string_view> given;   // the options with a value seen so far
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // A single dash or a bare word ends here, and so does an empty argument, since substr from 0
    // is valid on an empty view.
    if (arg.substr(0, 2) != "--") throw Failure{"unexpected argument " + Quoted(arg)};
    std::optional<std::string_view> inlineValue;
    // Only the first sign splits the argument: "--shot=12.5=a.png" gives the name --shot and the
    // value 12.5=a.png, which ParseTimedFile splits again.
    const size_t equals = arg.find('=');
    if (equals != std::string_view::npos) {
      inlineValue = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    const OptionRow* row = FindOption(arg);
    if (row == nullptr) throw Failure{"unknown option " + Quoted(arg) + " (see --help)"};
    std::string_view value;
    if (row->valueName.empty()) {
      // The optional tells "--mute=" from "--mute": the first has a value, though an empty one,
      // and is refused.
      if (inlineValue) throw Failure{std::string(arg) + " takes no value, but was given " + Quoted(*inlineValue)};
    } else if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // Advancing the index keeps the loop from reading the value as an option. The argument is
      // taken whatever it looks like, even with leading dashes.
      value = args[++i];
    } else {
      throw Failure{std::string(arg) + " needs a value (see --help)"};
    }
    // The order of the tests matters: insert runs only for options with a value that may be given
    // once, and reports false at the second occurrence. Switches may repeat because setting them
    // again changes nothing.
    if (!row->valueName.empty() && !Repeatable(row->name) && !given.insert(row->name).second) {
      throw Failure{std::string(arg) + " is given twice: give it once (only --keys, --shot, --text-shot and --trace-ports repeat)"};
    }
    // Reached only when the option is known, has its value and is not a forbidden repeat, so
    // handlers need not check for these.
    row->apply(request, arg, value);
  }
  FinishTrace(request);
  return request;
}

// The help's option column: "  --name VALUE", the text from this column on.
constexpr size_t kHelpTextColumn = 23;

}  // namespace

// Exit code and message are set only when there is nothing to run: 2 for a bad command line, 0 for
// help or version. Otherwise both keep their initial values and the options are the result.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
  ParsedCommandLine result;
  Request request;
  try {
    // The whole line is parsed before help is considered, so a bad option beside --help still
    // gives the error.
    request = Parse(args);
  } catch (const Failure& failure) {
    result.exitCode = 2;
    result.message = std::string(kProgram) + ": " + failure.message + "\n";
    return result;
  }
  result.options = std::move(request.options);
  // Help wins when both switches are given. The move above took only the options, so the flags can
  // still be read.
  if (request.help) {
    result.exitCode = 0;
    result.message = HelpText();
  } else if (request.version) {
    result.exitCode = 0;
    result.message = VersionText();
  }
  return result;
}

std::string VersionText() { return std::string(kProgram) + " " INTRO_VERSION "\n"; }

// The options' part is built from kOptionTable, so a new row appears by itself; the introduction
// and the exit codes are fixed text and must be kept in step by hand.
std::string HelpText() {
  std::string out =
      "Usage: intro [options]\n"
      "\n"
      "Plays the New-Year intro in a window with sound, or headless for tests and\n"
      "video export. Times T are virtual seconds since the machine started: 12,\n"
      "4.5, .25 or 1e5, up to 1000000. --keys, --shot, --text-shot and --trace-ports\n"
      "may be given again; any other option is given once. Outputs are checked\n"
      "before the run.\n"
      "\n";
  std::string_view group;
  for (const OptionRow& row : kOptionTable) {
    // A heading is written whenever the group differs from the row before, so a row placed away
    // from its group would make the heading appear twice.
    if (row.group != group) {
      group = row.group;
      out += std::string(group) + ":\n";
    }
    AppendHelpRow(out, row.name, row.valueName, row.help, kHelpTextColumn);
  }
  out += "\nThe music module is " + std::string(settings::kModuleFileName) +
         ", looked up in any letter case.\n";
  out +=
      "\n"
      "Exit codes: 0 the show ended, or ESC ended it; 1 a fatal error (the module\n"
      "cannot be loaded, no sound card found) or an output that could not be written;\n"
      "2 a bad command line, no display, or a key wait the key script can never\n"
      "answer; 3 an emulated crash; 4 a wait that nothing can end; 128+N signal N.\n";
  return out;
}

// The order of preference is the folder given, then the current one if it holds the module, then
// the shipped one. A given folder is returned as it is, because ApplyDrive has already checked it.
std::filesystem::path ChooseDrive(const std::optional<std::filesystem::path>& given,
                                  const std::filesystem::path& current,
                                  const std::filesystem::path& shipped) {
  if (given) return *given;
  std::error_code error;
  // If the current folder cannot be listed, the error code ends the loop and the shipped folder is
  // used.
  for (std::filesystem::directory_iterator it(current, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    // Only the name found on disk is lowered, so the comparison relies on kModuleFileName being in
    // lower case itself.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // A folder that happens to bear the module's name does not count.
    if (name == settings::kModuleFileName && it->is_regular_file(error)) return current;
  }
  return shipped;
}

// The drive is a parameter because options.drive may be unset; the caller passes the folder
// already decided on, and options.drive is not read here. Keys, trace and output files are not
// part of this configuration and stay in Options.
pc::Config MakeConfig(const Options& options, pc::Pacing pacing, const std::filesystem::path& drive) {
  pc::Config config;
  config.pacing = pacing;
  config.drive = drive;
  config.pretendDpmi = options.pretendDpmi;
  config.ems = options.ems;
  config.emsPages = options.emsPages;
  config.emsVersion = options.emsVersion;
  config.soundCard = options.card;
  config.blaster = options.blaster;
  // The time of --until becomes the machine's stopping time.
  config.stopAt = options.until;
  return config;
}

}  // namespace host
