// Headless runs: virtual seconds per host second, without exports and with
// the video (raw y4m and its WAV, so that no encoder is measured), for a
// small stand-in program and for the intro itself.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "host/run/machine_host.h"
#include "intro/intro.h"
#include "pc/clock.h"
#include "support/fake_program.h"

namespace {

constexpr pc::Time kRunLength = 2 * pc::kSecond;

void RunAndCount(benchmark::State& state, const host::Options& options, const std::filesystem::path& drive,
                 const std::function<void()>& program) {
  double virtualSeconds = 0;
  for (auto _ : state) {
    host::RunHeadless(options, drive, program, [](std::string_view) {});
    virtualSeconds += double(pc::Now()) / double(pc::kSecond);
  }
  state.counters["virtual_s_per_s"] = benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
}

host::Options Headless(bool video) {
  host::Options o;
  o.headless = true;
  o.machine.stopAt = kRunLength;
  if (video) o.video = std::filesystem::temp_directory_path() / "headless_bench.y4m";
  return o;
}

void BM_StandIn(benchmark::State& state) {
  RunAndCount(state, Headless(false), ".", [] { host::fake::Show(-1); });
}
void BM_StandInWithVideo(benchmark::State& state) {
  RunAndCount(state, Headless(true), ".", [] { host::fake::Show(-1); });
}

// The intro: autodetection chosen on the setup screen, then as far as it
// goes in the run's length (with the shipped music, the show itself).
host::Options IntroOptions(bool video) {
  host::Options o = Headless(video);
  o.keys = host::ParseKeyScript("1").keys;
  o.machine.stopAt = 10 * pc::kSecond;
  return o;
}
void BM_Intro(benchmark::State& state) {
  RunAndCount(state, IntroOptions(false), INTRO_SOURCE_DIR "/music", intro::Main);
}
void BM_IntroWithVideo(benchmark::State& state) {
  RunAndCount(state, IntroOptions(true), INTRO_SOURCE_DIR "/music", intro::Main);
}

BENCHMARK(BM_StandIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandInWithVideo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intro)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntroWithVideo)->Unit(benchmark::kMillisecond);

}  // namespace
