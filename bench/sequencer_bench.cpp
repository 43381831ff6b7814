// Ticks per second of the sequencer alone (rows, cells and every channel's
// per-tick effect, no mixing) on one core: the shipped module, and 32
// channels busy with a command and a note in every cell, with patterns in
// DOS memory and in EMS (one page mapping per row).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ems/ems.h"
#include "pc/machine.h"
#include "player/control.h"
#include "player/loader.h"
#include "player/sequencer.h"
#include "rt/runtime.h"
#include "support/s3m_writer.h"

namespace {

namespace fs = std::filesystem;

s3m_test::Module BusyModule() {
  s3m_test::Module m;
  m.channels = s3m_test::Module::MakeChannels(32);
  m.instruments = {s3m_test::Sampled(s3m_test::Ramp(8000)), s3m_test::Looped(s3m_test::Ramp(6000), 100, 5000)};
  m.orders.clear();
  for (int p = 0; p < 8; ++p) {
    m.patterns.push_back(s3m_test::BusyPattern(32, p));
    m.orders.push_back(uint8_t(p));
  }
  // Speed and tempo, breaks and jumps would make the runs differ in length.
  for (auto& pattern : m.patterns) {
    for (auto& row : pattern.rows) {
      for (auto& e : row) {
        if (e.command == 1 || e.command == 2 || e.command == 3 || e.command == 20) e.command = 4;
        if (e.command == 19 && (e.info >> 4) == 0xE) e.info = 0x31;
      }
    }
  }
  return m;
}

struct BusyDrive {
  fs::path dir = fs::temp_directory_path() / ("sequencer_bench_" + std::to_string(getpid()));
  BusyDrive() {
    fs::create_directories(dir);
    const auto file = s3m_test::Build(BusyModule());
    std::ofstream(dir / "BUSY.S3M", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  ~BusyDrive() { fs::remove_all(dir); }
};

const fs::path& Busy() {
  static const BusyDrive drive;
  return drive.dir;
}

void RunTicks(benchmark::State& state, const fs::path& drive, const char* name, bool ems) {
  pc::Config config;
  config.drive = drive;
  config.ems = ems;
  pc::Boot(config);
  bool loaded = false;
  rt::RunProgram([&] {
    ems::EmsStart();
    player::InitPlayer();
    loaded = player::LoadModule(name);
    if (!loaded) return;
    player::MixRate = 45454;
    player::LoopSong = true;
    player::StartSequencer();
    for (auto _ : state) player::SequenceTick();
    player::FreeModule();
  });
  if (!loaded) state.SkipWithError("the module did not load");
  state.SetItemsProcessed(int64_t(state.iterations()));   // ticks
}

void BM_TicksShippedModule(benchmark::State& state) {
  RunTicks(state, fs::path(INTRO_SOURCE_DIR) / "music", "kelm_m12.s3m", false);
}
void BM_TicksBusy32Channels(benchmark::State& state) { RunTicks(state, Busy(), "BUSY.S3M", false); }
void BM_TicksBusy32ChannelsEms(benchmark::State& state) { RunTicks(state, Busy(), "BUSY.S3M", true); }

}  // namespace

BENCHMARK(BM_TicksShippedModule);
BENCHMARK(BM_TicksBusy32Channels);
BENCHMARK(BM_TicksBusy32ChannelsEms);
