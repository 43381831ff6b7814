// libsnowplay's render beside two general module players' C libraries, in one
// run, on the same 16-channel module: 48000 Hz stereo, interleaved, for 30
// seconds of music a round.
//  - libsnowplay: float frames, through the machine, the ring, DMA and the
//    emulated card (45454 Hz), resampled to 48000 Hz by libsamplerate (its
//    default sinc converter, and linear), and at the card's own rate;
//  - libopenmpt: float frames, nearest-neighbour (interpolation filter length 1);
//  - libxmp: 16-bit frames (it has no float output), nearest neighbour, no DSP.
// Frames per second of processor time of the whole process (the library plays
// on a thread of its own), so that the machine's other programs do not count.
#include <benchmark/benchmark.h>
#include <snowplay.h>

#include <ctime>
#include <string>
#include <vector>

#include "support/busy_module.h"

#ifdef INTRO_WITH_LIBXMP
#include <xmp.h>
#endif
#ifdef INTRO_WITH_LIBOPENMPT
#include <libopenmpt/libopenmpt.h>
#endif

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 30;
constexpr size_t kChunk = 1024;

const std::vector<uint8_t>& Module() {
  static const std::vector<uint8_t> bytes = s3m_test::Build(s3m_test::BusyModule(16));
  return bytes;
}

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Report(benchmark::State& state, double frames) {
  state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}

// range(0): the output rate (the card's own needs no resampler), range(1) the
// resampler, range(2) 1 for samples and patterns in expanded memory, as the
// intro has them (each map of a page is a copy of 16 KB on the virtual PC).
void BM_Snowplay(benchmark::State& state) {
  std::vector<float> buffer(2 * kChunk);
  double frames = 0;
  for (auto _ : state) {
    snowplay_context* ctx = nullptr;
    snowplay_settings settings{};
    settings.repeat_count = -1;
    settings.no_ems = state.range(2) == 0;
    if (snowplay_open_memory(&ctx, Module().data(), Module().size(), &settings) != SNOWPLAY_OK ||
        snowplay_set_resampler(ctx, int(state.range(1))) != SNOWPLAY_OK ||
        snowplay_set_output(ctx, int(state.range(0)), 2, SNOWPLAY_SAMPLE_FLOAT) != SNOWPLAY_OK) {
      state.SkipWithError(snowplay_error_message(ctx));
      snowplay_destroy(ctx);
      return;
    }
    const double start = ProcessSeconds();
    long done = 0;
    while (done < long(kSeconds) * state.range(0)) done += snowplay_render(ctx, buffer.data(), kChunk);
    state.SetIterationTime(ProcessSeconds() - start);
    frames += double(done);
    snowplay_destroy(ctx);
  }
  Report(state, frames);
  const char* resamplers[] = {"sinc fast", "sinc medium", "linear"};
  state.SetLabel((state.range(0) == 45454 ? std::string("float at the card's 45454 Hz")
                                          : std::string("float, from 45454 Hz by ") + resamplers[state.range(1)]) +
                 (state.range(2) ? ", EMS" : ", DOS"));
}
BENCHMARK(BM_Snowplay)
    ->Args({kRate, SNOWPLAY_RESAMPLE_SINC_FAST, 1})
    ->Args({kRate, SNOWPLAY_RESAMPLE_LINEAR, 1})
    ->Args({45454, SNOWPLAY_RESAMPLE_SINC_FAST, 1})
    ->Args({kRate, SNOWPLAY_RESAMPLE_SINC_FAST, 0})
    ->Args({kRate, SNOWPLAY_RESAMPLE_LINEAR, 0})
    ->Args({45454, SNOWPLAY_RESAMPLE_SINC_FAST, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#ifdef INTRO_WITH_LIBOPENMPT
void BM_Libopenmpt(benchmark::State& state) {
  std::vector<float> buffer(2 * kChunk);
  double frames = 0;
  for (auto _ : state) {
    openmpt_module* module = openmpt_module_create_from_memory2(Module().data(), Module().size(), nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    if (module == nullptr) {
      state.SkipWithError("libopenmpt cannot load the module");
      return;
    }
    openmpt_module_set_repeat_count(module, -1);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    const double start = ProcessSeconds();
    size_t done = 0;
    while (done < size_t(kSeconds) * kRate) done += openmpt_module_read_interleaved_float_stereo(module, kRate, kChunk, buffer.data());
    state.SetIterationTime(ProcessSeconds() - start);
    frames += double(done);
    openmpt_module_destroy(module);
  }
  Report(state, frames);
  state.SetLabel("float, nearest");
}
BENCHMARK(BM_Libopenmpt)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

#ifdef INTRO_WITH_LIBXMP
void BM_Libxmp(benchmark::State& state) {
  std::vector<int16_t> buffer(2 * kChunk);
  double frames = 0;
  for (auto _ : state) {
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, Module().data(), long(Module().size())) != 0) {
      state.SkipWithError("libxmp cannot load the module");
      xmp_free_context(context);
      return;
    }
    xmp_start_player(context, kRate, 0);
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
    xmp_set_player(context, XMP_PLAYER_DSP, 0);
    const double start = ProcessSeconds();
    size_t done = 0;
    while (done < size_t(kSeconds) * kRate) {
      xmp_play_buffer(context, buffer.data(), int(buffer.size() * sizeof(int16_t)), 0);
      done += kChunk;
    }
    state.SetIterationTime(ProcessSeconds() - start);
    frames += double(done);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
  }
  Report(state, frames);
  state.SetLabel("16-bit, nearest");
}
BENCHMARK(BM_Libxmp)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace
