// s3m-render's path beside two general module players, side by side in one
// run, on the real modules scripts/fetch-modules gathers, the shipped module
// and modules with every channel playing:
//  - BM_Song/NAME: ns per output frame of the whole render (machine, ring,
//    DMA, emulated card) with expanded memory and without, of libxmp and of
//    libopenmpt (both in process, without interpolation, 45454 Hz stereo),
//    and how many times faster the render with expanded memory is than each;
//  - BM_VoiceFit: the same renderers on modules of 4 to 32 channels, every
//    one playing, fitted to a fixed cost per frame plus a cost per frame and
//    voice.
// Each song is rendered to its end (or kSongCapSeconds); the renderers take
// turns, kRounds times, and each figure is the median of its rounds, in the
// processor time of this thread, so that the other programs of a shared
// machine weigh on every renderer alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>
#include <xmp.h>

#include "apps/module_render.h"
#include "support/busy_module.h"
#include "support/s3m_builder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 45454;
constexpr int kRounds = 3;
constexpr double kSongCapSeconds = 120;   // a longer song is timed over its first two minutes

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// ---- The renderers: each plays a module to its end (or the frame cap) and
// says how many frames it made.

int64_t CapFrames() { return int64_t(kSongCapSeconds * kRate); }

int64_t RenderIntro(const fs::path& module, bool ems) {
  apps::RenderRequest request;
  request.module = module;
  request.machine.ems = ems;
  request.passLimitSeconds = kSongCapSeconds;
  const apps::RenderResult r = apps::RenderModule(request, [](const apps::RenderFormat&) {}, [](std::span<const uint8_t>) {});
  return r.outcome == apps::RenderOutcome::Refused ? -1 : int64_t(r.frames);
}

// 8-bit unsigned stereo, as the card plays it; nearest neighbour.
int64_t RenderLibxmp(const fs::path& module) {
  xmp_context context = xmp_create_context();
  int64_t frames = -1;
  if (xmp_load_module(context, module.c_str()) == 0) {
    std::vector<uint8_t> buffer(1300);
    xmp_start_player(context, kRate, XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED);
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
    xmp_set_player(context, XMP_PLAYER_DSP, 0);
    frames = 0;
    while (frames < CapFrames() && xmp_play_buffer(context, buffer.data(), int(buffer.size()), 1) == 0) {
      frames += int64_t(buffer.size() / 2);
    }
    xmp_end_player(context);
    xmp_release_module(context);
  }
  xmp_free_context(context);
  return frames;
}

// 16-bit stereo (its narrowest output); one tap (no interpolation).
int64_t RenderLibopenmpt(const fs::path& module) {
  try {
    std::ifstream file(module, std::ios::binary);
    openmpt::module player(file);
    player.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    std::vector<int16_t> buffer(1300);
    int64_t frames = 0;
    while (frames < CapFrames()) {
      const std::size_t got = player.read_interleaved_stereo(kRate, buffer.size() / 2, buffer.data());
      if (got == 0) break;
      frames += int64_t(got);
    }
    return frames;
  } catch (const std::exception&) {
    return -1;
  }
}

struct Renderer {
  const char* name;
  std::function<int64_t(const fs::path&)> render;
};

const std::vector<Renderer>& Renderers() {
  static const std::vector<Renderer> all = {
      {"ems", [](const fs::path& m) { return RenderIntro(m, true); }},
      {"dos", [](const fs::path& m) { return RenderIntro(m, false); }},
      {"xmp", RenderLibxmp},
      {"openmpt", RenderLibopenmpt},
  };
  return all;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// ns per frame of each renderer (in Renderers() order), each the median of
// its rounds, the renderers taking turns; a renderer that refuses gets 0.
std::vector<double> NsPerFrame(const fs::path& module, double& cpuSeconds) {
  const auto& renderers = Renderers();
  std::vector<std::vector<double>> rounds(renderers.size());
  for (int round = 0; round < kRounds; ++round) {
    for (size_t i = 0; i < renderers.size(); ++i) {
      const double start = ThreadSeconds();
      const int64_t frames = renderers[i].render(module);
      const double seconds = ThreadSeconds() - start;
      cpuSeconds += seconds;
      rounds[i].push_back(frames > 0 ? seconds * 1e9 / double(frames) : 0);
    }
  }
  std::vector<double> figures;
  for (auto& r : rounds) figures.push_back(Median(r));
  return figures;
}

// ---- The modules.

fs::path ModulesDir() {
  if (const char* dir = std::getenv("INTRO_MODULES_DIR")) return dir;
  if (const char* cache = std::getenv("XDG_CACHE_HOME")) return fs::path(cache) / "snow" / "modules";
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr ? home : "/tmp") / ".cache" / "snow" / "modules";
}

std::vector<fs::path> RealModules() {
  std::vector<fs::path> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(ModulesDir(), error); !error && it != fs::end(it); it.increment(error)) {
    std::string extension = it->path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (it->is_regular_file() && extension == ".s3m") found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Built modules live in a folder of this process while it runs.
const fs::path& BuiltDir() {
  static const struct Dir {
    fs::path path = fs::temp_directory_path() / ("render_peers_bench_" + std::to_string(getpid()));
    Dir() { fs::create_directories(path); }
    ~Dir() { fs::remove_all(path); }
  } dir;
  return dir.path;
}

fs::path AllPlayingFile(int count) {
  const fs::path file = BuiltDir() / ("all" + std::to_string(count) + ".s3m");
  if (!fs::exists(file)) {
    const std::vector<uint8_t> bytes = s3m_test::Build(s3m_test::BusyModule(count));
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return file;
}

// ---- The benchmarks.

void SetFigures(benchmark::State& state, const std::vector<double>& ns, const char* suffix) {
  const auto& renderers = Renderers();
  for (size_t i = 0; i < renderers.size(); ++i) state.counters[std::string(renderers[i].name) + suffix] = ns[i];
}

void BM_Song(benchmark::State& state, const fs::path& module) {
  std::vector<double> ns;
  for (auto _ : state) {
    double seconds = 0;
    ns = NsPerFrame(module, seconds);
    state.SetIterationTime(seconds);
  }
  SetFigures(state, ns, "_ns");
  // How many times the render with expanded memory outruns each peer, and real time.
  if (ns[0] > 0) {
    state.counters["xmp/ems"] = ns[2] / ns[0];
    state.counters["openmpt/ems"] = ns[3] / ns[0];
    state.counters["ems_x_realtime"] = 1e9 / (ns[0] * kRate);
  }
}

// Least squares: ns per frame = fixed + perVoice * voices.
void BM_VoiceFit(benchmark::State& state) {
  const std::vector<int> voices = {4, 8, 12, 16, 20, 24, 28, 32};
  std::vector<std::vector<double>> perCount;
  for (auto _ : state) {
    double seconds = 0;
    perCount.clear();
    for (int v : voices) perCount.push_back(NsPerFrame(AllPlayingFile(v), seconds));
    state.SetIterationTime(seconds);
  }
  const auto& renderers = Renderers();
  double mv = 0;
  for (int v : voices) mv += v;
  mv /= double(voices.size());
  for (size_t r = 0; r < renderers.size(); ++r) {
    double my = 0;
    for (const auto& f : perCount) my += f[r];
    my /= double(perCount.size());
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < voices.size(); ++i) {
      sxy += (voices[i] - mv) * (perCount[i][r] - my);
      sxx += (voices[i] - mv) * (voices[i] - mv);
    }
    const double slope = sxy / sxx;
    state.counters[std::string(renderers[r].name) + "_fixed"] = my - slope * mv;
    state.counters[std::string(renderers[r].name) + "_voice"] = slope;
  }
  // All 32 channels playing: times real time.
  state.counters["ems_x_realtime_32"] = 1e9 / (perCount.back()[0] * kRate);
  state.counters["dos_x_realtime_32"] = 1e9 / (perCount.back()[1] * kRate);
  state.counters["xmp_x_realtime_32"] = 1e9 / (perCount.back()[2] * kRate);
  state.counters["openmpt_x_realtime_32"] = 1e9 / (perCount.back()[3] * kRate);
}

void RegisterAll() {
  std::vector<std::pair<std::string, fs::path>> songs;
  for (const fs::path& p : RealModules()) songs.emplace_back(p.parent_path().filename().string() + "/" + p.filename().string(), p);
  songs.emplace_back("shipped", fs::path(INTRO_SOURCE_DIR) / "music" / "kelm_m12.s3m");
  songs.emplace_back("32 channels all playing", AllPlayingFile(32));
  for (const auto& [name, path] : songs) {
    benchmark::RegisterBenchmark(("BM_Song/" + name).c_str(), [path](benchmark::State& s) { BM_Song(s, path); })
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_VoiceFit", BM_VoiceFit)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const bool registered = (RegisterAll(), true);

}  // namespace
