// What the machine's trace costs: a port write with no sink (every run
// without --trace), with a sink that drops the event, and with the trace
// file (to /dev/null) writing every line, keeping none by its port ranges, or
// folding a status poll; and the intro's first seconds with and without it.
#include <benchmark/benchmark.h>

#include <string>

#include "host/exports/trace_writer.h"
#include "host/run/machine_host.h"
#include "intro/intro.h"
#include "pc/machine.h"
#include "pc/ports.h"
#include "pc/trace.h"

namespace {

struct DroppingSink : pc::TraceSink {
  void Record(const pc::TraceEvent& event) override { benchmark::DoNotOptimize(event); }
};

void Writes(benchmark::State& state, pc::TraceSink* sink) {
  pc::Boot(pc::Config{});
  pc::SetTraceSink(sink);
  for (auto _ : state) pc::Out(0x3C9, 0x2A);
  pc::SetTraceSink(nullptr);
  state.SetItemsProcessed(state.iterations());
}

host::TraceRequest ToNull() {
  host::TraceRequest request;
  request.file = "/dev/null";
  return request;
}

void WritesToFile(benchmark::State& state, host::TraceRequest request) {
  host::TraceWriter writer(std::move(request));
  std::string error;
  if (!writer.Open(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Writes(state, &writer);
  writer.Close(error);
}

void BM_OutUntraced(benchmark::State& state) { Writes(state, nullptr); }
void BM_OutDroppingSink(benchmark::State& state) {
  DroppingSink sink;
  Writes(state, &sink);
}
void BM_OutTraceFile(benchmark::State& state) { WritesToFile(state, ToNull()); }
void BM_OutTraceFileOtherPorts(benchmark::State& state) {
  host::TraceRequest request = ToNull();
  request.ports = {{0x20, 0x21}};
  WritesToFile(state, request);
}

// One port read again and again, folded into one line: past the idle-spin
// threshold each read is also a jump to the next event.
void BM_PollTraceFileFolded(benchmark::State& state) {
  host::TraceRequest request = ToNull();
  request.foldPolls = true;
  host::TraceWriter writer(request);
  std::string error;
  writer.Open(error);
  pc::Boot(pc::Config{});
  pc::SetTraceSink(&writer);
  for (auto _ : state) benchmark::DoNotOptimize(pc::In(0x21));
  pc::SetTraceSink(nullptr);
  writer.Close(error);
  state.SetItemsProcessed(state.iterations());
}

// The menu, the load, the text fade and the start of scene A.
void IntroRun(benchmark::State& state, bool traced) {
  host::Options options;
  options.headless = true;
  options.keys = host::ParseKeyScript("1").keys;
  options.machine.stopAt = 3 * pc::kSecond;
  if (traced) options.trace = ToNull();
  for (auto _ : state) host::RunHeadless(options, INTRO_SOURCE_DIR "/music", intro::Main, [](std::string_view) {});
}
void BM_IntroUntraced(benchmark::State& state) { IntroRun(state, false); }
void BM_IntroTraced(benchmark::State& state) { IntroRun(state, true); }

}  // namespace

BENCHMARK(BM_OutUntraced);
BENCHMARK(BM_OutDroppingSink);
BENCHMARK(BM_OutTraceFile);
BENCHMARK(BM_OutTraceFileOtherPorts);
BENCHMARK(BM_PollTraceFileFolded);
BENCHMARK(BM_IntroUntraced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntroTraced)->Unit(benchmark::kMillisecond);
