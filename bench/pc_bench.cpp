// The virtual PC's per-operation costs on the host: port accesses, hardware
// interrupt delivery, software interrupts.
#include <benchmark/benchmark.h>

#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/pic.h"
#include "pc/ports.h"

namespace {

// Two ports read in turn, so that the idle-spin rule never sees a wait.
void PortReadPair(benchmark::State& state, uint16_t first, uint16_t second) {
  pc::Boot(pc::Config{});
  for (auto _ : state) {
    benchmark::DoNotOptimize(pc::In(first));
    benchmark::DoNotOptimize(pc::In(second));
  }
  state.SetItemsProcessed(2 * state.iterations());
}

void BM_InClaimed(benchmark::State& state) { PortReadPair(state, 0x21, 0xA1); }
void BM_InUnclaimed(benchmark::State& state) { PortReadPair(state, 0x300, 0x301); }

// The same port again and again: past the threshold every read is an idle
// jump, so this measures a wait's wake-up (the events due, the retrace's frame
// and the sound of the time skipped), not a port access.
void BM_InSpinning(benchmark::State& state) {
  pc::Boot(pc::Config{});
  for (auto _ : state) benchmark::DoNotOptimize(pc::In(0x21));
  state.SetItemsProcessed(state.iterations());
}

void BM_OutClaimed(benchmark::State& state) {
  pc::Boot(pc::Config{});
  for (auto _ : state) pc::Out(0x3C9, 0x2A);
  state.SetItemsProcessed(state.iterations());
}

void BM_OutUnclaimed(benchmark::State& state) {
  pc::Boot(pc::Config{});
  for (auto _ : state) pc::Out(0x300, 0x2A);
  state.SetItemsProcessed(state.iterations());
}

// Raise, deliver at the next interrupt point, the handler's end of interrupt.
// The interrupt point is Sti, which observes nothing: a loop of bare polls is
// a wait, where every poll past the threshold would be an idle jump.
void BM_HardwareInterrupt(benchmark::State& state) {
  pc::Boot(pc::Config{});
  pc::Out(0x21, 0xF7);   // line 3 only
  int64_t handled = 0;
  pc::SetVector(0x0B, pc::RegisterNative("bench", [&handled](pc::Regs&) {
                  ++handled;
                  pc::Out(0x20, 0x20);
                }));
  for (auto _ : state) {
    pc::RequestIrq(3);
    pc::Sti();
  }
  if (handled != state.iterations()) state.SkipWithError("an interrupt was lost");
  state.SetItemsProcessed(state.iterations());
}

void BM_SoftwareInt(benchmark::State& state) {
  pc::Boot(pc::Config{});
  pc::SetVector(0x60, pc::RegisterNative("bench", [](pc::Regs& r) { ++r.ax; }));
  pc::Regs r;
  for (auto _ : state) {
    pc::Int(0x60, r);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_InClaimed);
BENCHMARK(BM_InUnclaimed);
BENCHMARK(BM_InSpinning);
BENCHMARK(BM_OutClaimed);
BENCHMARK(BM_OutUnclaimed);
BENCHMARK(BM_HardwareInterrupt);
BENCHMARK(BM_SoftwareInt);
