// The emulated sound card's cost on the host: a second of 45454 Hz stereo
// output through DMA (frame for frame, and resampled from a Pro's 22727 Hz),
// against the same second with the card idle; and autodetection, in virtual
// and in host time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "blaster/detection.h"
#include "blaster/sound_setup.h"
#include "pc/audio.h"
#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "rt/runtime.h"
#include "support/test_host.h"

namespace {

constexpr uint16_t kBase = 0x220;
constexpr uint32_t kRing = 0x30000;
constexpr uint16_t kBlock = 1298;   // about 35 blocks a second of stereo frames


void WriteDsp(uint8_t value) {
  while (pc::In(kBase + 0x0C) & 0x80) {
  }
  pc::Out(kBase + 0x0C, value);
}

void ResetDsp() {
  pc::Out(kBase + 6, 1);
  pc::Out(kBase + 6, 0);
  while (!(pc::In(kBase + 0x0E) & 0x80)) {
  }
  pc::In(kBase + 0x0A);
}

// The sound interrupt's part that touches the card: acknowledge, end of interrupt.
int64_t blocks = 0;
void InstallAcknowledgingHandler() {
  pc::SetVector(0x0F, pc::RegisterNative("bench sound irq", [](pc::Regs&) {
                  ++blocks;
                  pc::In(kBase + 0x0E);
                  pc::Out(0x20, 0x20);
                }));
  pc::Out(0x21, uint8_t(pc::In(0x21) & ~0x80));
  pc::Sti();
}

// Auto-init stereo output over a ring of two blocks, as the player starts it.
void StartStereoOutput(pc::SoundCardType type) {
  for (uint32_t i = 0; i < 4u * kBlock; ++i) *pc::Linear(kRing + i) = uint8_t(i * 7);
  ResetDsp();
  WriteDsp(0xD1);
  const uint16_t ringBytes = 4 * kBlock;
  pc::Out(0x0A, 5);
  pc::Out(0x0C, 0);
  pc::Out(0x0B, 0x59);
  pc::Out(0x02, uint8_t(kRing));
  pc::Out(0x02, uint8_t(kRing >> 8));
  pc::Out(0x83, uint8_t(kRing >> 16));
  pc::Out(0x03, uint8_t(ringBytes - 1));
  pc::Out(0x03, uint8_t((ringBytes - 1) >> 8));
  pc::Out(0x0A, 1);
  const uint16_t last = 2 * kBlock - 1;
  if (type == pc::SoundCardType::Sb16) {
    WriteDsp(0x41);
    WriteDsp(uint8_t(45454 >> 8));
    WriteDsp(uint8_t(45454 & 0xFF));
    WriteDsp(0xC6);
    WriteDsp(0x20);
  } else {
    pc::Out(kBase + 4, 0x0E);
    pc::Out(kBase + 5, 0x02);
    WriteDsp(0x40);
    WriteDsp(234);   // 22727 stereo frames a second
    WriteDsp(0x48);
  }
  WriteDsp(uint8_t(last));
  WriteDsp(uint8_t(last >> 8));
  if (type != pc::SoundCardType::Sb16) WriteDsp(0x90);
}

// Each iteration is one virtual second of the machine, its sound heard.
void SecondOfSound(benchmark::State& state, pc::SoundCardType type, bool playing) {
  // Hears the machine's sound and drops it, as a host with a device would.
  support::TestHost host;
  int64_t heard = 0;
  host.onSound = [&heard](const int16_t*, int frames) { heard += frames; };
  pc::Config config;
  config.soundCard.type = type;
  pc::Boot(config, &host);
  InstallAcknowledgingHandler();
  if (playing) StartStereoOutput(type);
  blocks = 0;
  for (auto _ : state) {
    pc::Delay(pc::kSecond);
    pc::RenderSoundToNow();
  }
  state.counters["blocks_per_s"] = double(blocks) / double(state.iterations());
  state.counters["frames_per_s"] = double(heard) / double(state.iterations());
}

void BM_SecondIdleCard(benchmark::State& state) { SecondOfSound(state, pc::SoundCardType::Sb16, false); }
void BM_SecondSb16Stereo45454(benchmark::State& state) { SecondOfSound(state, pc::SoundCardType::Sb16, true); }
void BM_SecondProStereo22727Resampled(benchmark::State& state) {
  SecondOfSound(state, pc::SoundCardType::SbPro, true);
}

// AutodetectCard on the default card (port 220h found second, channel 1 on
// the second trial): its virtual time is mostly the DSP's speaker waits.
void BM_Autodetect(benchmark::State& state) {
  double virtualSeconds = 0;
  for (auto _ : state) {
    pc::Boot(pc::Config{});
    bool found = false;
    pc::Time took = 0;
    rt::RunProgram([&] {
      blaster::StartSoundBlaster();
      pc::Time start = pc::Now();
      found = blaster::AutodetectCard(false);
      took = pc::Now() - start;
    });
    if (!found) state.SkipWithError("the card was not found");
    virtualSeconds += double(took) / double(pc::kSecond);
  }
  state.counters["virtual_s"] = virtualSeconds / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_SecondIdleCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondSb16Stereo45454)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondProStereo22727Resampled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Autodetect)->Unit(benchmark::kMillisecond);
