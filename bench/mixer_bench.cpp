// The mixer and the whole render path, side by side with a general module
// player in the same run:
//  - the inner loop, unrolled and entered from its table, beside a plain loop
//    (ns per output frame of one voice);
//  - RenderBlock with the conversion into the ring (ns per output frame and
//    playing voice);
//  - s3m-render's path (machine, ring, DMA, emulated card) in seconds of music
//    rendered per second, for the shipped module and a 32-channel module;
//  - libxmp on the same two modules without interpolation, when it is there.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "apps/module_render.h"
#include "blaster/sound_setup.h"
#include "pc/memory.h"
#include "player/internal/channel.h"
#include "player/internal/mix_loop.h"
#include "player/internal/mix_tables.h"
#include "player/internal/module.h"
#include "player/internal/output_ring.h"
#include "player/internal/render.h"
#include "player/internal/ring_geometry.h"
#include "player/internal/sequencer.h"
#include "rt/runtime.h"
#include "support/machine_harness.h"
#include "support/busy_module.h"
#include "support/s3m_builder.h"

#ifdef INTRO_WITH_LIBXMP
#include <xmp.h>
#endif

namespace {

namespace fs = std::filesystem;

// ---- The inner loop.

struct LoopFixture {
  std::vector<uint8_t> sample = std::vector<uint8_t>(65536 + 1024);
  std::vector<uint8_t> volumeRow = std::vector<uint8_t>(512);
  std::vector<uint8_t> words = std::vector<uint8_t>(32192);
  LoopFixture() {
    for (size_t i = 0; i < sample.size(); ++i) sample[i] = uint8_t(i * 7 + (i >> 5));
    for (int b = 0; b < 256; ++b) {
      const int16_t entry = player::VolumeEntry(40, uint8_t(b), false);
      std::memcpy(volumeRow.data() + 2 * b, &entry, 2);
    }
  }
};

// One channel's chunk of a stereo block: 650 frames, or a tick's remainder.
template <bool kUnrolled>
void MixChunk(benchmark::State& state) {
  LoopFixture f;
  const int frames = int(state.range(0));
  uint32_t position = 0;
  for (auto _ : state) {
    const player::MixVoice voice{f.sample.data(), f.volumeRow.data(), position & 0x7FFFFFFF, 0x0000C6A3};
    position = kUnrolled ? player::MixStereoFrames(voice, f.words.data(), frames)
                         : player::MixFramesPlainLoop(voice, f.words.data(), frames, 2);
    benchmark::DoNotOptimize(f.words.data());
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(double(state.iterations()) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MixUnrolled(benchmark::State& state) { MixChunk<true>(state); }
void BM_MixPlainLoop(benchmark::State& state) { MixChunk<false>(state); }
BENCHMARK(BM_MixUnrolled)->Arg(650)->Arg(259)->Arg(17);
BENCHMARK(BM_MixPlainLoop)->Arg(650)->Arg(259)->Arg(17);

// ---- The modules.

struct ModuleFile {
  fs::path dir;
  fs::path file;
  ModuleFile(const std::vector<uint8_t>& bytes, const char* name) {
    dir = fs::temp_directory_path() / ("mixer_bench_" + std::to_string(getpid()) + "_" + name);
    fs::create_directories(dir);
    file = dir / "MODULE.S3M";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  ~ModuleFile() { fs::remove_all(dir); }
};

const ModuleFile& Busy() {
  static const ModuleFile f(s3m_test::Build(s3m_test::BusyModule(32)), "busy");
  return f;
}

const fs::path& Shipped() {
  static const fs::path p = fs::path(INTRO_SOURCE_DIR) / "music" / "kelm_m12.s3m";
  return p;
}

const fs::path& ModuleOf(int which) { return which == 0 ? Shipped() : Busy().file; }
const char* NameOf(int which) { return which == 0 ? "shipped" : "32 channels"; }

// ---- RenderBlock per frame and voice, on a machine playing the module.

// The processor time of this thread: the machine is shared, so wall time
// would count the other programs' turns.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A run of blocks mixed by hand from inside the sound interrupt, a second
// into the song, timed in processor time.
void BM_RenderBlock(benchmark::State& state) {
  constexpr int kBlocks = 200;
  apps::RenderRequest request;
  request.module = ModuleOf(int(state.range(0)));
  request.machine.ems = state.range(1) != 0;
  request.seconds = 1.5;
  double voiceFrames = 0, total = 0;
  for (auto _ : state) {
    int64_t blocks = 0;
    double seconds = 0;
    apps::RenderModule(request, [](const apps::RenderFormat&) {}, [&](std::span<const uint8_t>) {
      if (blocks++ != 70) return;
      const double start = ThreadSeconds();
      for (int i = 0; i < kBlocks; ++i) {
        int voices = 0;
        for (int c = 0; c < player::ModuleInfo.ChannelCount; ++c) voices += player::Channels[c].Active ? 1 : 0;
        player::MixBlock();
        voiceFrames += double(voices) * (player::BlockBytes / (blaster::SoundSetup.StereoOutput ? 2 : 1));
      }
      seconds = ThreadSeconds() - start;
    });
    state.SetIterationTime(seconds / kBlocks);
    total += seconds;
  }
  state.counters["ns_per_frame_voice"] = total * 1e9 / voiceFrames;
  state.SetLabel(NameOf(int(state.range(0))) + std::string(request.machine.ems ? ", EMS" : ", DOS"));
}
BENCHMARK(BM_RenderBlock)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

// ---- The whole path, in seconds of music a second.

void BM_S3mRender(benchmark::State& state) {
  apps::RenderRequest request;
  request.module = ModuleOf(int(state.range(0)));
  request.machine.ems = state.range(1) != 0;
  request.seconds = 30;
  double music = 0;
  for (auto _ : state) {
    const apps::RenderResult r = apps::RenderModule(request, [](const apps::RenderFormat&) {}, [](std::span<const uint8_t>) {});
    music += double(r.frames) / r.format.rate;
  }
  state.counters["music_s_per_s"] = benchmark::Counter(music, benchmark::Counter::kIsRate);
  state.SetLabel(NameOf(int(state.range(0))) + std::string(request.machine.ems ? ", EMS" : ", DOS"));
}
BENCHMARK(BM_S3mRender)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

// ---- A general module player on the same modules: libxmp, nearest neighbour,
// 8-bit unsigned stereo at the same rate.

#ifdef INTRO_WITH_LIBXMP
void BM_Libxmp(benchmark::State& state) {
  xmp_context context = xmp_create_context();
  if (xmp_load_module(context, ModuleOf(int(state.range(0))).c_str()) != 0) {
    state.SkipWithError("libxmp cannot load the module");
    xmp_free_context(context);
    return;
  }
  std::vector<uint8_t> buffer(1300);
  double music = 0, voiceFrames = 0;
  for (auto _ : state) {
    xmp_start_player(context, 45454, XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED);
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
    xmp_set_player(context, XMP_PLAYER_DSP, 0);
    int64_t frames = 0;
    while (frames < 30 * 45454) {
      xmp_play_buffer(context, buffer.data(), int(buffer.size()), 0);
      xmp_frame_info info;
      xmp_get_frame_info(context, &info);
      frames += 650;
      voiceFrames += double(info.virt_used) * 650;
    }
    xmp_end_player(context);
    music += double(frames) / 45454;
  }
  state.counters["music_s_per_s"] = benchmark::Counter(music, benchmark::Counter::kIsRate);
  state.counters["ns_per_frame_voice"] = benchmark::Counter(voiceFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(NameOf(int(state.range(0))));
  xmp_release_module(context);
  xmp_free_context(context);
}
BENCHMARK(BM_Libxmp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
