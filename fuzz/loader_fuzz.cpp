// Fuzzes LoadModule: each input becomes a file on a fresh machine's drive,
// is loaded and freed, and the load must leave a module that keeps within its
// tables and blocks, and give back every DOS block and EMS handle. A module
// that loads is stepped through kTicks ticks of its song, which must keep
// inside its tables, patterns and samples, and is then played for a second
// through the whole output path (ring, DMA, emulated card) as s3m-render
// plays it, unless it leaves no DOS memory for the output.
//
//   fuzz/corpus holds the seeds; run: loader_fuzz -max_total_time=600 CORPUS_DIR fuzz/corpus
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/module_render.h"
#include "ems/ems.h"
#include "pc/emulated_ems.h"
#include "pc/machine.h"
#include "player/internal/control.h"
#include "player/internal/instrument.h"
#include "player/internal/loader.h"
#include "player/internal/module.h"
#include "player/internal/placement.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "support/machine_harness.h"
#include "support/scratch_dir.h"
#include "support/song_steps.h"
#include "support/test_host.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kTicks = 3000;   // about a minute of a song at tempo 125
constexpr double kRenderSeconds = 1;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "loader_fuzz: %s\n", what);
  std::abort();
}

bool InDosMemory(uint16_t segment) { return segment > 0 && segment < pc::kConventionalEnd; }

void CheckLoadedModule() {
  using namespace player;
  const ModuleInfoRecord& info = ModuleInfo;
  Require(info.ChannelCount >= 1 && info.ChannelCount <= kMaxChannels, "channel count");
  Require(info.PatternBytes == info.ChannelCount * kBytesPerChannel, "pattern size");
  Require(info.OrderCount <= kMaxOrders && info.InstrumentCount <= kMaxInstruments &&
              info.PatternCount <= kMaxPatterns,
          "counts within the tables");
  const int patternPages = pc::EmsHandlePageCount(PatternHandle);
  for (int p = 0; p < kMaxPatterns; ++p) {
    const PatternRef ref = PatternTable[p];
    if (ref == 0) continue;
    if (PatternInEms(ref)) {
      Require(PatternEmsPage(ref) < patternPages, "pattern page within its handle");
      Require(PatternEmsSlot(ref) < PatternsPerPage, "pattern slot within its page");
    } else {
      Require(InDosMemory(ref), "pattern block in conventional memory");
      Require(p < info.PatternCount, "only the file's patterns are placed");
    }
  }
  const int samplePages = pc::EmsHandlePageCount(SampleHandle);
  for (int n = 1; n <= kMaxInstruments; ++n) {
    const SampleSegmentWord where = InstrumentSampleSegment(n);
    if (where == 0) continue;
    Require(InstrumentType(n) == kSampledInstrument, "only sampled instruments have data");
    const uint32_t playable = PlayableLength(n);
    Require(playable <= kMaxPlayableBytes, "playable length within the limit");
    if (InstrumentLooped(n)) {
      Require(InstrumentLoopBegin(n) < InstrumentLoopEnd(n) && InstrumentLoopEnd(n) <= InstrumentLength(n),
              "a loop that can repeat within the sample");
    }
    if (SampleInEms(where)) {
      Require(SampleEmsPage(where) + SamplePages(playable) <= samplePages, "sample pages within their handle");
    } else {
      Require(InDosMemory(where), "sample block in conventional memory");
    }
  }
}

// A folder of this process's own is removed when it ends. A process that
// libFuzzer ends at once (a finding, Ctrl+C) cannot remove its own, so the
// next one removes those of processes that are gone.
void RemoveFoldersOfEndedRuns() {
  const std::string prefix = "intro_loader_fuzz_";
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::temp_directory_path(), ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ignored);
  }
}

const fs::path& DriveDirectory() {
  static const bool swept = (RemoveFoldersOfEndedRuns(), true);
  static const support::ScratchDir dir("loader_fuzz");
  (void)swept;
  return dir.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(DriveDirectory() / "FUZZ.S3M", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  // Plenty of expanded memory, a little, or none, chosen by the input.
  pc::Config config;
  config.drive = DriveDirectory();
  config.ems = size % 3 != 2;
  config.emsPages = size % 3 == 1 ? 5 : 256;
  config.emsVersion = size % 2 == 0 ? 0x40 : 0x32;
  static support::TestHost host;   // keeps no console: the runs are many
  host.keepConsole = false;
  pc::Boot(config, &host);
  bool loaded = false;
  const int exitCode = rt::RunProgram([&] {
    ems::EmsStart();
    player::InitPlayer();
    const uint32_t freeBefore = loader_test::FreeDosParagraphs();
    loaded = player::LoadModule("FUZZ.S3M");
    Require(loaded == player::ModuleLoaded, "the result is ModuleLoaded");
    Require(loaded == (player::LoadError == player::kNoError), "a failure has its code");
    if (loaded) {
      CheckLoadedModule();
      const std::string broken = song_steps::StepWithinBounds(kTicks);
      Require(broken.empty(), broken.c_str());
    }
    player::FreeModule();
    Require(loader_test::FreeDosParagraphs() == freeBefore, "DOS memory given back");
    Require(pc::EmsOpenHandleCount() == 0, "EMS handles given back");
    Require(ems::EmsHandleList.IsNull(), "no handle left on record");
  });
  Require(exitCode == 0, "the program ends normally");
  if (loaded) {
    apps::RenderRequest request;
    request.module = DriveDirectory() / "FUZZ.S3M";
    request.machine.ems = config.ems;
    request.machine.emsPages = config.emsPages;
    request.stereo = size % 4 < 2;
    request.seconds = kRenderSeconds;
    const apps::RenderResult rendered =
        apps::RenderModule(request, [](const apps::RenderFormat&) {}, [](std::span<const uint8_t>) {});
    // A module that fills DOS memory leaves none for the output: refused with the memory code.
    const bool noRoomForOutput = rendered.outcome == apps::RenderOutcome::Refused &&
                                 rendered.error == player::kNotEnoughMemory;
    Require(rendered.outcome == apps::RenderOutcome::Rendered || noRoomForOutput, "a module that loads plays");
  }
  return 0;
}
