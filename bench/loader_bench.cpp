// How fast LoadModule reads a large module on the virtual PC, with and
// without expanded memory, beside a plain read of the same file as the ceiling.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ems/ems.h"
#include "pc/machine.h"
#include "player/internal/control.h"
#include "player/internal/dos_memory.h"
#include "player/internal/loader.h"
#include "rt/runtime.h"
#include "support/s3m_builder.h"

namespace {

namespace fs = std::filesystem;

// 16 busy channels; `samples` samples of `sampleBytes`, every third looped.
s3m_test::Module LargeModule(int patterns, int samples, size_t sampleBytes) {
  s3m_test::Module m;
  m.channels = s3m_test::Module::MakeChannels(16);
  for (int p = 0; p < patterns; ++p) m.patterns.push_back(s3m_test::BusyPattern(16, p));
  for (int s = 0; s < samples; ++s) {
    // The seed `s` makes each sample's bytes start differently. With 8 samples, numbers 0, 3 and 6
    // are looped, from 1000 to ten bytes short of the end.
    const auto data = s3m_test::Ramp(sampleBytes, uint8_t(s));
    m.instruments.push_back(s % 3 == 0 ? s3m_test::Looped(data, 1000, uint32_t(sampleBytes - 10))
                                       : s3m_test::Sampled(data));
  }
  // Emptied first, so that the order list names each pattern exactly once: 20 patterns give orders
  // 0 to 19.
  m.orders.clear();
  for (int p = 0; p < patterns; ++p) m.orders.push_back(uint8_t(p));
  return m;
}

// Owns a host folder holding one built module, which the virtual PC sees as its drive. The process
// id and `name` keep concurrent runs and the two fixtures apart.
struct Fixture {
  fs::path dir;
  size_t bytes = 0;
  Fixture(const s3m_test::Module& module, const char* name) {
    dir = fs::temp_directory_path() / ("loader_bench_" + std::to_string(getpid()) + "_" + name);
    fs::create_directories(dir);
    const auto file = s3m_test::Build(module);
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before a machine opens it.
    std::ofstream(dir / "BENCH.S3M", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    bytes = file.size();
  }
  ~Fixture() { fs::remove_all(dir); }
};

// Fits EMS (about 2.6 MB); and one that fits conventional memory (about 300 KB).
const Fixture& Large() {
  // Built on the first call and kept until exit, so a filtered run writes just the files it uses.
  static const Fixture f(LargeModule(60, 60, 40000), "large");
  return f;
}
const Fixture& Small() {
  static const Fixture f(LargeModule(20, 8, 30000), "small");
  return f;
}

// The timing loop runs inside the program, which leaves the boot and the player's setup out of the
// figure; freeing the module is counted with loading it.
void RunLoads(benchmark::State& state, const Fixture& fixture, bool ems) {
  pc::Config config;
  config.drive = fixture.dir;
  config.ems = ems;
  pc::Boot(config);
  bool failed = false;
  rt::RunProgram([&] {
    ems::EmsStart();
    player::InitPlayer();
    for (auto _ : state) {
      // After one failure `||` skips further loads, but the loop still runs out, and the error is
      // reported once the program has returned.
      failed = failed || !player::LoadModule("BENCH.S3M");
      player::FreeModule();
    }
  });
  if (failed) state.SkipWithError("the module did not load");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.bytes));
}

void BM_LoadLargeWithEms(benchmark::State& state) { RunLoads(state, Large(), true); }
void BM_LoadSmallWithEms(benchmark::State& state) { RunLoads(state, Small(), true); }
void BM_LoadSmallWithoutEms(benchmark::State& state) { RunLoads(state, Small(), false); }

// The same bytes through the run-time's BlockRead in 64 KB - 1 pieces, nothing else.
void BM_ReadSmallFileOnly(benchmark::State& state) {
  pc::Config config;
  config.drive = Small().dir;
  pc::Boot(config);
  rt::RunProgram([&] {
    pc::FarPtr buffer{};
    player::DosAlloc(buffer, 0xFFFF);
    for (auto _ : state) {
      rt::File file;
      rt::FileOpenRead(file, "BENCH.S3M");
      // A file of 300000 bytes takes four full reads, one of 37860, and a last that returns 0 and
      // ends the loop.
      while (rt::BlockRead(file, buffer, 0xFFFF) > 0) {
      }
      rt::FileClose(file);
    }
  });
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Small().bytes));
}

BENCHMARK(BM_LoadLargeWithEms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSmallWithEms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSmallWithoutEms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSmallFileOnly)->Unit(benchmark::kMillisecond);

}  // namespace
