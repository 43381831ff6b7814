// s3m-info FILE: loads an S3M module with the intro's own loader on the
// virtual PC and tells what the loader made of it: the header's values, the
// order list, and where every pattern and sample was placed.
//
//   s3m-info [--no-ems] [--ems-pages N] FILE
//   s3m-info --ticks N [--rate R] [--loop] [--no-ems] [--ems-pages N] FILE
//
// Exit code 0 when the module loaded, 1 when the loader refused it, 2 on bad usage.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "apps/arguments.h"
#include "ems/ems.h"
#include "intro/fatal_error.h"
#include "pc/cp437.h"
#include "pc/emulated_ems.h"
#include "pc/machine.h"
#include "player/control.h"
#include "player/errors.h"
#include "player/instrument.h"
#include "player/loader.h"
#include "player/module.h"
#include "player/placement.h"
#include "player/sequencer.h"
#include "player/tick_dump.h"
#include "rt/runtime.h"

namespace {

constexpr int kLoadedExitCode = 0;
constexpr int kRefusedExitCode = 1;
constexpr int kUsageExitCode = 2;

const char kUsage[] =
    "usage: s3m-info [--no-ems] [--ems-pages N] [--ticks N [--rate R] [--loop]] FILE\n"
    "  Loads the S3M module FILE with the intro's loader on the virtual PC and prints\n"
    "  the header's values, the order list and where each pattern and sample went.\n"
    "  --no-ems        load without expanded memory\n"
    "  --ems-pages N   expanded memory of N 16 KB pages (0..2048, default 256)\n"
    "  --ticks N       instead, step the song N ticks and print a tab-separated line\n"
    "                  per tick and played channel (stops at the song's end)\n"
    "  --rate R        mix rate of the ticks, 4000..65535 Hz (default 45454)\n"
    "  --loop          go on at order 0 at the song's end\n";

// The loader's own messages go to standard output, where they happen.
class ConsoleToStdout : public pc::Host {
 public:
  // The view need not end in a zero byte, so the text is written by its length and not as a C
  // string.
  void ConsoleOutput(std::string_view utf8) override {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    // An empty piece leaves the flag alone: it puts nothing on the line, and back() may not be
    // called on an empty view.
    if (!utf8.empty()) lineOpen = utf8.back() != '\n';
  }
  pc::KeySupply KeyWanted() override { return pc::KeySupply::Never; }
  // The loader's messages end without a line end: ours start on a line of their own.
  void EndLine() {
    // Clearing the flag makes a second call in a row print nothing, so no blank line can slip in.
    if (lineOpen) std::fputc('\n', stdout);
    lineOpen = false;
  }

 private:
  bool lineOpen = false;
};

// The width comes from `digits` and only pads with zeros, it never cuts: 1A2 hex becomes "01A2h",
// while a five-digit value keeps all five digits.
std::string Hex(unsigned value, int digits = 4) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*Xh", digits, value);
  return text;
}

// One word says where the pattern lies. Zero has to be ruled out first, since it stands for no
// pattern at all; what is left is either a DOS segment or an EMS place. The raw word is printed in
// both cases, so the decoded page and slot can be checked against it.
std::string PatternPlace(player::PatternRef ref) {
  if (ref == 0) return "none";
  if (!player::PatternInEms(ref)) return "DOS segment " + Hex(ref);
  return "EMS page " + std::to_string(player::PatternEmsPage(ref)) + " slot " +
         std::to_string(player::PatternEmsSlot(ref)) + " (" + Hex(ref) + ")";
}

// Works like PatternPlace, but a sample can cover several EMS pages. The word yields just the
// first one, so the caller also passes the playable length, from which the page count is worked
// out.
std::string SamplePlace(player::SampleSegmentWord where, uint32_t playable) {
  if (where == 0) return "none";
  if (!player::SampleInEms(where)) return "DOS segment " + Hex(where);
  const unsigned first = player::SampleEmsPage(where);
  const unsigned pages = player::SamplePages(playable);
  std::string place = "EMS page " + std::to_string(first);
  if (pages > 1) {
    place += '-';
    // The range includes its last page, hence the minus one: first page 5 and 3 pages give "5-7",
    // while a single page is printed as "5" alone.
    place += std::to_string(first + pages - 1);
  }
  return place + " (" + Hex(where) + ")";
}

// Takes the page count and the name from the emulated memory manager, not from the player, so the
// line shows what the manager itself holds for the handle.
std::string HandleLine(const char* what, uint16_t handle) {
  return std::string(what) + " handle " + std::to_string(handle) + ", " +
         std::to_string(pc::EmsHandlePageCount(handle)) + " pages, name \"" + pc::EmsHandleName(handle) + "\"";
}

// Reads the player's global tables directly, so it may run only after LoadModule has succeeded and
// before FreeModule is called.
void PrintModule() {
  using namespace player;
  const ModuleInfoRecord& m = ModuleInfo;
  // The title is in the DOS character set and is converted for a UTF-8 terminal. The converted
  // string is a temporary that lives until printf returns, so its c_str() is valid for the call.
  std::printf("Title:           %s\n", pc::Cp437ToUtf8(m.Title).c_str());
  std::printf("Tracker version: %.2f (%.3f)\n", m.TrackerVersion, m.TrackerVersion);
  std::printf("Orders: %u  Instruments: %u  Patterns: %u\n", m.OrderCount, m.InstrumentCount, m.PatternCount);
  std::printf("ChannelCount: %u  PatternBytes: %u\n", m.ChannelCount, m.PatternBytes);
  std::printf("Samples: %s  Amiga limits: %s\n", m.SignedSamples ? "signed" : "unsigned", m.AmigaLimits ? "yes" : "no");
  std::printf("Global volume: %u  Speed: %u  Tempo: %u  Amplification: %u\n", m.GlobalVolume, m.InitialSpeed,
              m.InitialTempo, m.Amplification);
  std::printf("Order list:");
  for (int i = 0; i < m.OrderCount; ++i) {
    const uint8_t entry = OrderList[i];
    // The two markers are ordinary byte values in the list and must be picked out before the
    // number is printed, or they would look like pattern numbers.
    if (entry == kOrderSkip) {
      std::printf(" +++");
    } else if (entry == kOrderEnd) {
      std::printf(" ---");
    } else {
      std::printf(" %u", entry);
    }
  }
  std::printf("\nPatterns:\n");
  // Patterns count from 0, whereas the instruments below count from 1, as their lookup functions
  // expect.
  for (int p = 0; p < m.PatternCount; ++p) std::printf("  %2d  %s\n", p, PatternPlace(PatternTable[p]).c_str());
  std::printf("Samples:\n");
  for (int n = 1; n <= m.InstrumentCount; ++n) {
    // Instruments without a sample are passed over but keep their number, so the printed numbers
    // can have gaps, such as 1, 2, 5.
    if (InstrumentType(n) != kSampledInstrument) continue;
    const uint32_t playable = PlayableLength(n);
    std::printf("  %2d  %-24s %6u bytes%s\n", n, SamplePlace(InstrumentSampleSegment(n), playable).c_str(), playable,
                InstrumentLooped(n) ? ", looped" : "");
  }
  // One flag covers both handles: the pattern handle and the map-save handle are reported together
  // or not at all.
  if (PatternHandleAllocated) {
    std::printf("%s\n%s\n", HandleLine("Pattern", PatternHandle).c_str(), HandleLine("Map-save", MapSaveHandle).c_str());
  }
  if (SampleHandleAllocated) std::printf("%s\n", HandleLine("Sample", SampleHandle).c_str());
}

using apps::ParseNumber;

// Leaves `pages` untouched when the text is refused. Zero is accepted, and the upper bound keeps
// the narrowing to int exact.
bool ParsePages(const char* text, int& pages) {
  long value = 0;
  if (!ParseNumber(text, 0, 2048, value)) return false;
  pages = int(value);
  return true;
}

// --ticks: the song stepped as playback would step it, at the given mix rate.
struct TickDumpRequest {
  // Zero is a valid request (the header line, then a dump of no ticks), so "not asked for" needs a
  // negative value, which the option's range cannot produce.
  long ticks = -1;                 // < 0: no dump
  long rate = 45454;               // Hz
  bool loop = false;
};

// Needs a loaded module. Rate and looping are set before StartSequencer so that both hold from the
// first tick on; the rate fits 16 bits because main accepts at most 65535.
void PrintTickDump(const TickDumpRequest& request) {
  player::MixRate = uint16_t(request.rate);
  player::LoopSong = request.loop;
  player::StartSequencer();
  std::printf("%s\n", player::kTickDumpHeader);
  player::DumpTicks(uint32_t(request.ticks), [](const std::string& line) { std::printf("%s\n", line.c_str()); });
}

// Returns the exit code so that main can end with `return Usage(...)`. With a null `problem` only
// the usage text is written.
int Usage(const char* problem) {
  if (problem != nullptr) std::fprintf(stderr, "s3m-info: %s\n", problem);
  std::fputs(kUsage, stderr);
  return kUsageExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  pc::Config config;
  config.pacing = pc::Pacing::Headless;
  std::string file;
  TickDumpRequest dump;
  // The rate has a default, so its value cannot tell whether --rate was given. Even "--rate 45454"
  // has to count as given for the check after the loop.
  bool rateGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      // Help ends the program as soon as it is reached: wrong arguments after it are not looked
      // at, but a wrong one before it has already ended in Usage.
      std::fputs(kUsage, stdout);
      return kLoadedExitCode;
    } else if (arg == "--no-ems") {
      config.ems = false;
    } else if (arg == "--ems-pages") {
      // The test for a following argument comes first, so ++i never steps past the end. The
      // increment also consumes the value, which the loop would otherwise take for FILE or an
      // option.
      if (i + 1 == argc || !ParsePages(argv[++i], config.emsPages)) return Usage("--ems-pages needs a number 0..2048");
    } else if (arg == "--ticks") {
      if (i + 1 == argc || !ParseNumber(argv[++i], 0, 100000000, dump.ticks)) {
        return Usage("--ticks needs a number 0..100000000");
      }
    } else if (arg == "--rate") {
      if (i + 1 == argc || !ParseNumber(argv[++i], 4000, 65535, dump.rate)) return Usage("--rate needs a rate 4000..65535");
      rateGiven = true;
    } else if (arg == "--loop") {
      dump.loop = true;
    } else if (!arg.empty() && arg[0] == '-') {
      // A leading dash always means an option here, so a file named "-a.s3m" has to be given as
      // "./-a.s3m".
      return Usage(("unknown option " + std::string(arg)).c_str());
    } else if (file.empty()) {
      file = arg;
    } else {
      return Usage("give one FILE");
    }
  }
  if (file.empty()) return Usage("give the FILE to load");
  // Checked after the loop so that the order does not matter: "--loop --ticks 100" is as good as
  // "--ticks 100 --loop".
  if (dump.ticks < 0 && (rateGiven || dump.loop)) return Usage("--rate and --loop go with --ticks");

  // The file's directory becomes the drive, and its name is what the loader opens.
  const std::filesystem::path path = std::filesystem::absolute(file);
  // The path was made absolute first, so a bare "a.s3m" still has a parent, the current directory,
  // to serve as the drive.
  config.drive = path.parent_path();
  const std::string name = path.filename().string();

  ConsoleToStdout host;
  // The machine is given the host's address, so `host` is declared outside the program and
  // outlives the run.
  pc::Boot(config, &host);
  bool loaded = false;
  // The order matters: expanded memory is started first, then the player, then the load that may
  // use both. `loaded` lives outside the lambda because it also decides the exit code.
  rt::RunProgram([&] {
    ems::EmsStart();
    player::InitPlayer();
    loaded = player::LoadModule(name);
    host.EndLine();
    if (loaded && dump.ticks >= 0) {
      PrintTickDump(dump);
    } else if (loaded) {
      PrintModule();
    } else {
      const player::PlayerError code = player::LoadError;
      std::printf("Load failed with code %d:%s\n", code, intro::FatalErrorMessage(code).c_str());
    }
    // Runs after a refused load too, and only after the report, which still reads the tables and
    // handles of the module.
    player::FreeModule();
  });
  std::fflush(stdout);
  return loaded ? kLoadedExitCode : kRefusedExitCode;
}
