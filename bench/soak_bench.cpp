// The soak: the shipped module rendered with looping, as s3m-render --loop
// renders it, for hours of music in one process (SOAK_HOURS, default 10). It
// checks, pass after pass, that
//   - every pass after the first hands over the same bytes as the second,
//   - the order timeline of the last pass is the first's, shifted by one
//     constant to the frame (no drift),
//   - the process's memory stays flat (resident set sampled at every pass),
// and reports the host time it took. Not a timed test: it runs outside CI.
//
//   SOAK_HOURS=10 build/bench/soak_bench
//
// Where the song is: the capture hands over the block the card has just
// played, while the sequencer has already mixed the ring's other blocks, so
// at every hand-over the sequencer stands BlockCount blocks ahead of the
// bytes handed over so far. A row began FramesPerTick frames for each tick
// it has played before the present tick's start.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "apps/module_render.h"
#include "player/internal/ring_geometry.h"
#include "player/internal/sequencer.h"
#include "player/player.h"

namespace {

struct OrderChange {
  uint16_t order = 0;
  uint64_t frame = 0;   // stream frame at which the row that changed it began
};

// One pass: from one jump back to the start of the song to the next (the
// first from the start of the stream).
struct Pass {
  uint64_t startFrame = 0;
  std::vector<OrderChange> timeline;
  uint64_t bytes = 0;
  uint64_t mismatches = 0;         // bytes that differ from the second pass's
  uint64_t residentKb = 0;         // VmRSS when the pass ended
  uint64_t hash = 1469598103934665603ull;   // FNV-1a of its bytes
  uint64_t firstMismatch = 0, lastMismatch = 0;   // byte offsets in the pass
};

uint64_t StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::strtoull(line.c_str() + std::string(field).size(), nullptr, 10);
  }
  return 0;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Soak {
  std::vector<Pass> passes{1};
  std::vector<uint8_t> reference;  // the second pass's bytes, which every later pass must repeat
  uint64_t handedBytes = 0;
  uint16_t lastOrder = 0;
  int channels = 2;

  uint64_t SequencerFrame() const {
    const uint64_t blockFrames = player::BlockBytes / uint64_t(channels);
    return handedBytes / uint64_t(channels) + uint64_t(player::BlockCount) * blockFrames;
  }

  uint64_t RowStartFrame() const {
    using namespace player;
    const uint64_t tickStart = SequencerFrame() - (FramesPerTick - FramesLeftInTick);
    return tickStart - uint64_t(FramesPerTick) * uint64_t(Speed - TickCountdown);
  }

  void SeeOrder() {
    if (player::OrderPosition == lastOrder) return;
    const OrderChange change{player::OrderPosition, RowStartFrame()};
    if (player::OrderPosition < lastOrder) {
      passes.back().residentKb = StatusKb("VmRSS:");
      passes.emplace_back();
      passes.back().startFrame = change.frame;
    }
    passes.back().timeline.push_back(change);
    lastOrder = player::OrderPosition;
  }

  // Bytes from `from` on belong to the pass whose start lies at or before them.
  void Take(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const uint64_t frame = (handedBytes + done) / uint64_t(channels);
      size_t index = passes.size() - 1;
      while (index > 0 && passes[index].startFrame > frame) --index;
      uint64_t end = bytes.size();
      if (index + 1 < passes.size()) {
        end = std::min<uint64_t>(end, passes[index + 1].startFrame * uint64_t(channels) - handedBytes);
      }
      Pass& pass = passes[index];
      for (size_t i = done; i < end; ++i, ++pass.bytes) {
        pass.hash = (pass.hash ^ bytes[i]) * 1099511628211ull;
        if (index == 1) {
          reference.push_back(bytes[i]);
        } else if (index > 1 && pass.bytes < reference.size() && reference[pass.bytes] != bytes[i]) {
          if (pass.mismatches++ == 0) pass.firstMismatch = pass.bytes;
          pass.lastMismatch = pass.bytes;
        }
      }
      done = size_t(end);
    }
    handedBytes += bytes.size();
  }
};

std::filesystem::path ShippedModule() { return std::filesystem::path(INTRO_SOURCE_DIR) / "music" / "kelm_m12.s3m"; }

double SoakHours() {
  const char* text = std::getenv("SOAK_HOURS");
  const double hours = text ? std::strtod(text, nullptr) : 10;
  return hours > 0 ? hours : 10;
}

void PrintTimeline(const char* name, const Pass& pass, uint64_t songStart, double rate) {
  std::fprintf(stderr, "%s pass, order changes (frame from the pass's start, seconds):", name);
  for (const OrderChange& change : pass.timeline) {
    std::fprintf(stderr, " %u@%llu(%.3f)", unsigned(change.order), static_cast<unsigned long long>(change.frame - songStart),
                 double(change.frame - songStart) / rate);
  }
  std::fprintf(stderr, "\n");
}

void BM_SoakLoopedShippedModule(benchmark::State& state) {
  apps::RenderRequest request;
  request.module = ShippedModule();
  const apps::RenderResult once = apps::RenderModule(request, [](const apps::RenderFormat&) {}, [](auto) {});
  const double songSeconds = double(once.frames) / once.format.rate;
  request.loops = int(std::ceil(SoakHours() * 3600 / songSeconds)) - 1;

  for (auto _ : state) {
    Soak soak;
    const double cpuBefore = CpuSeconds();
    const uint64_t residentBefore = StatusKb("VmRSS:");
    const apps::RenderResult result = apps::RenderModule(
        request, [&](const apps::RenderFormat& format) { soak.channels = format.channels; },
        [&](std::span<const uint8_t> bytes) {
          soak.SeeOrder();
          soak.Take(bytes);
        });
    soak.passes.back().residentKb = StatusKb("VmRSS:");
    const double rate = result.format.rate;
    const double cpu = CpuSeconds() - cpuBefore;

    // Passes 2..N-1 are whole; the last runs on into the song's end.
    const std::vector<Pass>& passes = soak.passes;
    const size_t count = passes.size();
    uint64_t identical = 0, lengthsDiffer = 0;
    for (size_t k = 2; k + 1 < count; ++k) {
      if (passes[k].mismatches == 0 && passes[k].bytes == soak.reference.size()) ++identical;
      if (passes[k].bytes != passes[1].bytes) ++lengthsDiffer;
    }
    // The first pass has no change to order 0 (it starts there); the last
    // pass's changes must lie where the first's do, by one shift.
    const Pass& first = passes.front();
    const Pass& last = passes.back();
    int64_t shift = 0, drift = 0;
    size_t matched = 0;
    for (const OrderChange& a : first.timeline) {
      for (const OrderChange& b : last.timeline) {
        if (b.order != a.order) continue;
        const int64_t d = int64_t(b.frame) - int64_t(a.frame);
        if (matched++ == 0) shift = d;
        drift = std::max<int64_t>(drift, std::llabs(d - shift));
        break;
      }
    }
    uint64_t residentMin = UINT64_MAX, residentMax = 0;
    for (size_t k = 1; k < count; ++k) {
      residentMin = std::min(residentMin, passes[k].residentKb);
      residentMax = std::max(residentMax, passes[k].residentKb);
    }

    std::fprintf(stderr, "soak: %.2f hours of music in %zu passes of %.3f s (%llu frames each), %.1f s CPU\n",
                 double(result.frames) / rate / 3600, count, double(passes[1].bytes) / soak.channels / rate,
                 static_cast<unsigned long long>(passes[1].bytes / uint64_t(soak.channels)), cpu);
    std::fprintf(stderr, "soak: whole passes after the second identical to it: %llu of %zu; lengths differing: %llu; "
                         "the last pass's first %llu bytes differ in %llu\n",
                 static_cast<unsigned long long>(identical), count > 3 ? count - 3 : 0,
                 static_cast<unsigned long long>(lengthsDiffer), static_cast<unsigned long long>(soak.reference.size()),
                 static_cast<unsigned long long>(last.mismatches));
    std::fprintf(stderr, "soak: order timeline, last pass against the first: %zu changes, shift %lld frames, drift %lld frames\n",
                 matched, static_cast<long long>(shift), static_cast<long long>(drift));
    uint64_t mostDiffering = 0, allDiffering = 0;
    double earliest = 1e9, latest = 0;
    for (size_t k = 2; k < count; ++k) {
      const Pass& pass = passes[k];
      if (pass.mismatches == 0) continue;
      mostDiffering = std::max(mostDiffering, pass.mismatches);
      allDiffering += pass.mismatches;
      earliest = std::min(earliest, double(pass.firstMismatch) / soak.channels / rate);
      latest = std::max(latest, double(pass.lastMismatch) / soak.channels / rate);
    }
    if (allDiffering != 0) {
      std::fprintf(stderr, "soak: the passes that differ do so in at most %llu bytes (%llu in all), between %.3f and %.3f s "
                           "into a pass\n",
                   static_cast<unsigned long long>(mostDiffering), static_cast<unsigned long long>(allDiffering), earliest,
                   latest);
    }
    const size_t shown = std::min<size_t>(count, 4);
    for (size_t k = 0; k < count; k += (k + 1 == shown && count > shown + 1) ? count - shown - 1 : 1) {
      std::fprintf(stderr, "pass %zu: %llu bytes, %llu differ from the second's, FNV-1a %016llx\n", k + 1,
                   static_cast<unsigned long long>(passes[k].bytes), static_cast<unsigned long long>(passes[k].mismatches),
                   static_cast<unsigned long long>(passes[k].hash));
    }
    PrintTimeline("first", first, first.startFrame, rate);
    PrintTimeline("last", last, last.startFrame, rate);
    std::fprintf(stderr, "soak: resident set %llu KB before, %llu..%llu KB over passes 2..%zu, peak %llu KB\n",
                 static_cast<unsigned long long>(residentBefore), static_cast<unsigned long long>(residentMin),
                 static_cast<unsigned long long>(residentMax), count, static_cast<unsigned long long>(StatusKb("VmHWM:")));

    state.counters["music_hours"] = double(result.frames) / rate / 3600;
    state.counters["passes"] = double(count);
    state.counters["identical_passes"] = double(identical);
    state.counters["drift_frames"] = double(drift);
    state.counters["rss_growth_kb"] = double(passes.back().residentKb) - double(passes[1].residentKb);
    state.counters["cpu_s"] = cpu;
    state.counters["music_s_per_cpu_s"] = double(result.frames) / rate / cpu;
  }
}

BENCHMARK(BM_SoakLoopedShippedModule)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
