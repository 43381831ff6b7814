// The intro's command line: its table of options on the command-line engine.
#include "host/run/options.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "host/exports/video_export.h"
#include "host/run/machine_options.h"
#include "host/run/messages.h"
#include "settings/settings.h"

namespace host {
namespace {

// An output's folder must exist, and the output must not be one: better said
// now than after the whole run.
std::filesystem::path OutputFile(std::string_view option, std::string_view value, std::string_view file) {
  // value is the option's whole text, for the message, and file the part of it that names the
  // file: for --shot 12.5=shot.png they are "12.5=shot.png" and "shot.png".
  const std::filesystem::path path(file);
  const std::filesystem::path folder = path.parent_path();
  std::error_code error;
  // The overloads with an error code return false instead of throwing when a path cannot be looked
  // at, so the user gets a usage error and not a filesystem exception.
  if (std::filesystem::is_directory(path, error)) {
    throw UsageError{"bad value " + Quoted(value) + " for " + std::string(option) + ": " + Quoted(file) +
                     " is a directory; expected a file"};
  }
  // The file name is empty when the text is empty or ends in a separator. An empty folder means
  // the current directory and needs no check.
  if (path.filename().empty() || (!folder.empty() && !std::filesystem::is_directory(folder, error))) {
    throw BadValue(option, value, "a file in a folder that exists");
  }
  return path;
}

TimedFile ParseTimedFile(std::string_view option, std::string_view value, std::string_view example) {
  // The first '=' divides the two, so a file name may hold more of them: "12.5=a=b.png" is the
  // time 12.5 and the file "a=b.png". Nothing after the '=' is refused here.
  const size_t equals = value.find('=');
  if (equals == std::string_view::npos || equals + 1 == value.size()) {
    throw BadValue(option, value, "T=FILE, such as " + std::string(example));
  }
  // Braces evaluate from left to right, so when both parts are bad the time is the one reported.
  return {TimeValue(option, value, value.substr(0, equals)), OutputFile(option, value, value.substr(equals + 1))};
}

// A shot is a PNG file, and its name says so.
TimedFile ParseShot(std::string_view option, std::string_view value) {
  TimedFile shot = ParseTimedFile(option, value, "12.5=shot.png");
  // Only this copy is put in lower case: SHOT.PNG is accepted and keeps its name. A file called
  // just ".png" has no extension in the library's sense and is refused.
  std::string extension = shot.file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (extension != ".png") {
    throw BadValue(option, value, "T=FILE.png: a shot is written as PNG, and only to a name ending in .png");
  }
  return shot;
}

// What the command line asks for, as the rows fill it in.
struct Request {
  // The table's rows keep references to this object and write into it as options are read, so it
  // must stay in place for as long as the table is used.
  Options options;
  TraceRequest trace;            // what the --trace options say, kept when --trace is given
  bool traced = false;           // --trace was given
  std::string_view traceFilter;  // the first of the trace's filter options given
  std::string_view videoShape;   // the first of --video-size and --video-rate given
  bool videoSized = false;       // --video-size was given
  std::string_view windowOnly;   // the first option given that only the window uses
};

void WindowOnlyGiven(Request& r, std::string_view option) {
  // Only the first one is kept, so the message names the option that came first on the command
  // line.
  if (r.windowOnly.empty()) r.windowOnly = option;
}

// A headless run has no window to size and no sound device to choose.
void CheckHeadless(const Request& r) {
  // Checked once all options are read, so --scale 2 is refused whether it stands before or after
  // --headless. --mute and --aspect do not count as window options: the first asks for nothing a
  // headless run lacks, and the aspect also goes to the exports.
  if (r.options.headless && !r.windowOnly.empty()) {
    const std::string option(r.windowOnly);
    throw UsageError{"--headless and " + option + " do not go together: " + option +
                     " is for the window, and a headless run has none"};
  }
}

void SetAspect(Request& r, std::string_view option, std::string_view v) {
  if (v == "4:3") {
    r.options.aspect = Aspect::FourThree;
  } else if (v == "square") {
    r.options.aspect = Aspect::Square;
  } else {
    throw BadValue(option, v, "4:3 or square");
  }
}

// The folder is checked here, while the option's name is at hand for the message; ChooseDrive
// takes a given drive as it is.
void SetDrive(Request& r, std::string_view option, std::string_view v) {
  std::error_code error;
  if (v.empty() || !std::filesystem::is_directory(v, error)) throw BadValue(option, v, "a directory that exists");
  r.options.drive = std::filesystem::path(v);
}

void AddKeys(Request& r, std::string_view v) {
  // Each script is parsed by itself, so the key numbers in its messages start at 1 again and its
  // times are compared only with each other. Its keys are added only if all of it is good.
  KeyScriptParse script = ParseKeyScript(v);
  if (!script.error.empty()) throw UsageError{"bad key script for --keys: " + script.error};
  r.options.keys.insert(r.options.keys.end(), script.keys.begin(), script.keys.end());
}

void SetVideo(Request& r, std::string_view option, std::string_view v) {
  // A name that starts with its only dot, such as ".mp4", has no extension for the library and is
  // refused like "show".
  if (!std::filesystem::path(v).has_extension() || !std::filesystem::path(v).has_stem()) {
    throw BadValue(option, v, "a file name with an extension, such as show.mp4 or show.y4m");
  }
  r.options.video = OutputFile(option, v, v);
}

void SetVideoSize(Request& r, std::string_view option, std::string_view v) {
  // Both numbers are set together, or neither when the text is bad.
  const std::optional<VideoSize> size = ParseVideoSize(v);
  if (!size) throw BadValue(option, v, "WIDTHxHEIGHT, even numbers from 320x200 to 7680x4320, such as 1440x1080");
  r.options.videoWidth = size->width;
  r.options.videoHeight = size->height;
  // Kept apart from videoShape, which --video-rate sets too: FinishVideo must know that a size was
  // asked for, not just any shape.
  r.videoSized = true;
  if (r.videoShape.empty()) r.videoShape = option;
}

// The video's shape means nothing without the video, and a raw y4m file has
// the VGA's own size whatever is asked.
void FinishVideo(const Request& r) {
  // Runs after the whole command line is read, so --video may come after its size and rate.
  // Without a video either of them is an error.
  if (!r.options.video) {
    if (!r.videoShape.empty()) throw UsageError{std::string(r.videoShape) + " needs --video FILE"};
    return;
  }
  const VideoSize vga{kVideoWidth, kVideoHeight};
  const bool vgaSize = r.options.videoWidth == vga.width && r.options.videoHeight == vga.height;
  // Without videoSized the default of 960x720 would make every raw video fail, even when no size
  // was asked for. Asking for the VGA's own size is allowed, as that is what the file gets.
  if (r.videoSized && !vgaSize && VideoFilesFor(*r.options.video, true).raw) {
    throw UsageError{"--video-size goes with an encoded video: a .y4m file is the VGA's own 640x400"};
  }
}

void AddTracePorts(Request& r, std::string_view option, std::string_view v) {
  const auto ranges = ParsePortRanges(v);
  if (!ranges) throw BadValue(option, v, "hex ports and ranges, such as 20-21,40-43,3DA");
  // Added to the ranges already there, so --trace-ports given twice traces the ports of both
  // lists.
  r.trace.ports.insert(r.trace.ports.end(), ranges->begin(), ranges->end());
}

// A filter of the trace notes that it was given: it means nothing without the trace.
void FilterGiven(Request& r, std::string_view option) {
  if (r.traceFilter.empty()) r.traceFilter = option;
}

// The trace's options gather in r.trace and reach the run's options only here, when --trace was
// given, so the filters may stand on either side of it.
void FinishTrace(Request& r) {
  if (!r.traced) {
    if (!r.traceFilter.empty()) throw UsageError{std::string(r.traceFilter) + " needs --trace FILE"};
    return;
  }
  // The end is exclusive, so an end equal to the start would leave no event to trace; it is
  // refused too.
  if (r.trace.until && *r.trace.until <= r.trace.from) throw UsageError{"--trace-until must come after --trace-from"};
  r.options.trace = r.trace;
}

// The rows, in the order --help shows them, filling in `r`.
OptionTable IntroOptions(Request& r) {
  using Value = std::string_view;
  // A short way to the options for the rows that need nothing else. The rows outlive this
  // function, which is fine because capturing a reference refers to the object behind it: the
  // caller's Request, not this local name.
  Options& o = r.options;
  // A row that captures r also keeps a record for the checks after parsing, such as the first
  // window option given; one that captures o only sets a value.
  OptionTable table = {
      {"--scale", "N", "Window",
       "window size in whole steps of 640x480, 720x400 with square\n"
       "pixels (default: the largest that fits the display)",
       [&r](Value n, Value v) {
         r.options.scale = WholeNumber(n, v, 1, kMaxScale);
         WindowOnlyGiven(r, n);
       }},
      {"--fullscreen", "", "Window", "start in borderless fullscreen (F11 or Alt+Enter toggles)",
       [&r](Value n, Value) {
         r.options.fullscreen = true;
         WindowOnlyGiven(r, n);
       }},
      {"--aspect", "4:3|square", "Window", "show the picture 4:3 as a monitor does (default), or with square pixels",
       [&r](Value n, Value v) { SetAspect(r, n, v); }},
      {"--mute", "", "Window", "open no audio device", [&o](Value, Value) { o.mute = true; }},
      {"--audio-device", "NAME", "Window", "play through this sound device (see --list-audio-devices)",
       [&r](Value n, Value v) {
         r.options.audioDevice = std::string(v);
         WindowOnlyGiven(r, n);
       }},
      {"--list-audio-devices", "", "Window", "print the names of the sound devices and exit",
       [&o](Value, Value) { o.listAudioDevices = true; }},
      {"--drive", "DIR", "Machine",
       "the emulated drive (default: the current directory when it\n"
       "holds the music module, else the shipped music folder)",
       [&r](Value n, Value v) { SetDrive(r, n, v); }},
      {"--dpmi", "", "Machine", "pretend a DPMI host is running", [&o](Value, Value) { o.machine.pretendDpmi = true; }},
  };
  // The shared machine rows go in here so that they follow --drive and --dpmi and come before
  // --until, which stands under the same heading.
  for (OptionRow& row : MachineOptions(o.machine)) table.push_back(std::move(row));
  // The true at the end of a row is on --keys, --trace-ports, --shot and --text-shot, the four
  // that add to a list instead of setting one value. The text in Intro names the same four as the
  // ones that may be given again, so a change here needs one there.
  OptionTable rest = {
      {"--until", "T", "Machine", "end the program through its exit chain at T",
       [&o](Value n, Value v) { o.machine.stopAt = TimeValue(n, v); }},
      {"--keys", "SCRIPT", "Input",
       "keys to type, separated by commas: 1 / F1,F1,2 / @4.5:ESC.\n"
       "A key with @T: is typed at T; one without when the program\n"
       "looks for a key. Names: 0..9, A..Z, F1..F12, ESC, ENTER,\n"
       "SPACE, TAB, BACKSPACE, UP, DOWN, LEFT, RIGHT, KP0..KP9.\n"
       "Given again, the next script follows the one before",
       [&r](Value, Value v) { AddKeys(r, v); }, true},
      {"--trace", "FILE", "Trace (headless and in the window)",
       "the machine's hardware talk, one tab-separated line per\n"
       "event: port reads and writes, software and hardware\n"
       "interrupts, ends of interrupt, DMA blocks (HACKING.md)",
       [&r](Value n, Value v) {
         r.trace.file = OutputFile(n, v, v);
         r.traced = true;
       }},
      {"--trace-ports", "LIST", "Trace (headless and in the window)",
       "only these hex ports, e.g. 20-21,40-43,220-22F,3C8-3C9\n"
       "(interrupts and DMA blocks stay)",
       [&r](Value n, Value v) {
         // The list is parsed before it is noted as a filter, so a bad one is reported as a bad
         // value.
         AddTracePorts(r, n, v);
         FilterGiven(r, n);
       },
       true},
      {"--trace-from", "T", "Trace (headless and in the window)", "only events at or after T",
       [&r](Value n, Value v) {
         r.trace.from = TimeValue(n, v);
         FilterGiven(r, n);
       }},
      {"--trace-until", "T", "Trace (headless and in the window)", "only events before T",
       [&r](Value n, Value v) {
         r.trace.until = TimeValue(n, v);
         FilterGiven(r, n);
       }},
      {"--trace-no-poll", "", "Trace (headless and in the window)",
       "a run of identical reads of one port is one line with a count",
       [&r](Value n, Value) {
         r.trace.foldPolls = true;
         FilterGiven(r, n);
       }},
      {"--headless", "", "Output",
       "no window and no sound device; virtual time runs as fast\n"
       "as the machine can, and the same options give the same output",
       [&o](Value, Value) { o.headless = true; }},
      {"--quiet", "", "Output", "no progress line on the terminal during a headless run",
       [&o](Value, Value) { o.quiet = true; }},
      {"--shot", "T=FILE.png", "Output", "the picture on the screen at T (repeatable)",
       [&o](Value n, Value v) { o.shots.push_back(ParseShot(n, v)); }, true},
      {"--text-shot", "T=FILE", "Output",
       "the text screen at T: 25 lines of characters, then 25\n"
       "lines of attributes in hex (repeatable)",
       [&o](Value n, Value v) { o.textShots.push_back(ParseTimedFile(n, v, "12.5=screen.txt")); }, true},
      {"--wav", "FILE", "Output", "all sound the machine made, 16-bit stereo at 45454 Hz",
       [&o](Value n, Value v) { o.wav = OutputFile(n, v, v); }},
      {"--video", "FILE", "Output",
       "the picture with the sound, through ffmpeg (H.264 for .mp4,\n"
       ".mkv, .mov); FILE.y4m, or no ffmpeg, gives a raw 640x400\n"
       "y4m file and a WAV",
       [&r](Value n, Value v) { SetVideo(r, n, v); }},
      {"--video-size", "WxH", "Output",
       "the encoded video's size (default 960x720): square pixels,\n"
       "the picture at 4:3 as in the window (1440x1080, 960x720...);\n"
       "640x400 is the VGA's own, with its pixel aspect",
       [&r](Value n, Value v) { SetVideoSize(r, n, v); }},
      {"--video-rate", "N", "Output",
       "the video's frames a second, 1 to 70 (default 70, the VGA's):\n"
       "each frame shows the picture on the screen at its time",
       [&r](Value n, Value v) {
         // The rate counts as part of the video's shape, so it needs --video, but it does not set
         // videoSized: a raw video may have another rate, just not another size.
         r.options.videoRate = WholeNumber(n, v, 1, kMaxVideoRate);
         if (r.videoShape.empty()) r.videoShape = n;
       }},
  };
  for (OptionRow& row : rest) table.push_back(std::move(row));
  return table;
}

const ProgramText& Intro() {
  // Static like the program text below, so it lives as long as that does. Both are built at the
  // first call, which takes the program's name as it is then: SetProgramName must have run before
  // the first parse or help text.
  static const std::string epilogue =
      "\nThe music module is " + std::string(settings::kModuleFileName) +
      ", looked up in any letter case.\n"
      "\n"
      "Exit codes: 0 the show ended, or ESC ended it; 1 a fatal error (the module\n"
      "cannot be loaded, no sound card found) or an output that could not be written;\n"
      "2 a bad command line, no display, or a key wait the key script can never\n"
      "answer; 3 an emulated crash; 4 a wait that nothing can end; 128+N signal N.\n";
  // The name it was started by: "snow" installed, "intro" in the build.
  static const ProgramText program{
      ProgramName(),
      {},
      "Plays the New-Year intro in a window with sound, or headless for tests and\n"
      "video export. Times T are virtual seconds since the machine started: 12,\n"
      "4.5, .25 or 1e5, up to 1000000. --keys, --shot, --text-shot and --trace-ports\n"
      "may be given again; any other option is given once. Outputs are checked\n"
      "before the run.\n",
      "Output",
      epilogue,
  };
  return program;
}

}  // namespace

// Reading and checking happen inside ReadCommandLine, which gets the table and a function for the
// checks that need more than one option.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
  Request request;
  ParsedCommandLine result;
  // The cast assigns only the base part of the result, the outcome; the options are filled in
  // separately below.
  static_cast<CommandLineOutcome&>(result) =
      ReadCommandLine(Intro(), IntroOptions(request), args, [&](std::span<const std::string_view>) {
        // When several of these fail, the first to throw decides the message: the trace, then the
        // video, then the window options. FinishTrace also stores the finished trace in the
        // options, so it is more than a check.
        FinishTrace(request);
        FinishVideo(request);
        CheckHeadless(request);
      });
  // Moved out only now, since the rows and the checks write into request until the call above has
  // returned.
  result.options = std::move(request.options);
  return result;
}

std::string IntroHelpText() {
  // The rows need a Request to refer to even when only their texts are wanted.
  Request unused;
  return HelpText(Intro(), IntroOptions(unused));
}

// Picks the drive in this order: the one given, the current directory if the music module is in
// it, the shipped folder.
std::filesystem::path ChooseDrive(const std::optional<std::filesystem::path>& given,
                                  const std::filesystem::path& current,
                                  const std::filesystem::path& shipped) {
  if (given) return *given;
  std::error_code error;
  // A directory that cannot be opened, or an error while stepping through it, ends the loop
  // without an exception, and the shipped folder is used.
  for (std::filesystem::directory_iterator it(current, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    // Only the directory's names are put in lower case, so kModuleFileName must be in lower case
    // itself or nothing would match. The cast to unsigned char is needed because tolower is
    // undefined for negative values, which bytes above 127 can be in a plain char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // A directory with the module's name does not count. What is returned is the folder, not the
    // file in it.
    if (name == settings::kModuleFileName && it->is_regular_file(error)) return current;
  }
  return shipped;
}

ExportRequest ExportsOf(const Options& options) {
  // The aspect is handed on twice, in the video's format and once more for the request as a whole.
  const VideoFormat video{options.videoWidth, options.videoHeight, options.videoRate, options.aspect};
  return {options.shots, options.textShots, options.wav, options.video, video, options.aspect};
}

pc::Config MakeConfig(const Options& options, pc::Pacing pacing, const std::filesystem::path& drive) {
  // Works on a copy, so the options stay as they were given. The stop time, the card and the other
  // machine settings come along with it; only the pacing and the drive are the caller's.
  pc::Config config = options.machine;
  config.pacing = pacing;
  config.drive = drive;
  return config;
}

}  // namespace host
