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
#include "player/internal/control.h"
#include "player/internal/loader.h"
#include "player/internal/sequencer.h"
#include "rt/runtime.h"
#include "support/s3m_builder.h"

namespace {

namespace fs = std::filesystem;

// Every cell has a command of D to V (speed, tempo, breaks, jumps and the
// pattern delay left out, so that runs are alike), every other row a note
// with its instrument and volume: the packed pattern still fits the loader's
// scratch.
s3m_test::Module BusyModule() {
  static const char kCommands[] = "DEFGHIJKLOQRSUV";
  s3m_test::Module m;
  m.channels = s3m_test::Module::MakeChannels(32);
  m.instruments = {s3m_test::Sampled(s3m_test::Ramp(8000)), s3m_test::Looped(s3m_test::Ramp(6000), 100, 5000)};
  m.orders.clear();
  for (int p = 0; p < 8; ++p) {
    s3m_test::Pattern pattern;
    for (int r = 0; r < 64; ++r) {
      for (int c = 0; c < 32; ++c) {
        s3m_test::Entry e;
        e.channel = uint8_t(c);
        e.command = kCommands[(r + c + p) % 15] - 'A' + 1;
        e.info = (r * 7 + c * 13 + p) & 0xFF;
        if (e.command == 'S' - 'A' + 1) e.info = 0x30 | (e.info & 3);   // waveforms
        if ((r + c) % 2 == 0) {
          e.note = 0x30 + (r + c) % 5 * 16 + (r * c) % 12;
          e.instrument = 1 + c % 2;
          e.volume = (r * 3 + c) % 65;
        }
        pattern.rows[size_t(r)].push_back(e);
      }
    }
    m.patterns.push_back(pattern);
    m.orders.push_back(uint8_t(p));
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
