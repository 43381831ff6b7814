// The song stepper of the sequencer's tests.
#include "song_stepper.h"

#include "player/internal/control.h"
#include "player/internal/module.h"
#include "player/internal/sequencer.h"

namespace sequencer_test {

s3m_test::Module OnePatternSong(uint32_t bytes) {
  s3m_test::Module m;
  m.instruments = {s3m_test::Sampled(s3m_test::Ramp(bytes))};
  m.patterns.resize(1);
  m.orders = {0};
  return m;
}

Steps StepSong(const s3m_test::Module& module, uint32_t ticks, const StepOptions& options) {
  Steps steps;
  const auto run = loader_test::LoadFile(s3m_test::Build(module), options.machine, [&] {
    steps.loaded = player::ModuleLoaded;
    if (!steps.loaded) return;
    player::MixRate = options.mixRate;
    player::LoopSong = options.loop;
    if (options.beforeStart) options.beforeStart();
    player::StartSequencer();
    // The tick that stops the song is still counted and kept: 64 rows at speed 1 without looping
    // give a count of 64.
    for (uint32_t t = 0; t < ticks && !player::SongStopped; ++t) {
      if (options.beforeTick) options.beforeTick(t);
      // Read after the hook, so that a GoToOrder made there shows, and before the tick, which may
      // move OrderPosition on.
      const uint16_t fromOrder = player::OrderPosition;
      player::SequenceTick();
      ++steps.count;
      if (!options.keepTicks) continue;
      Tick tick{fromOrder, player::OrderPosition, player::PlayedRow, player::Speed, player::Tempo,
                player::FramesPerTick, player::GlobalVolume, player::SongStopped, {}};
      // Just the song's own channels are copied, so Steps::at throws for a channel number from
      // ChannelCount up.
      tick.channels.assign(player::Channels.begin(), player::Channels.begin() + player::ModuleInfo.ChannelCount);
      steps.ticks.push_back(std::move(tick));
    }
    steps.stopped = player::SongStopped;
  });
  steps.exitCode = run.exitCode;
  return steps;
}

uint16_t PeriodOf(uint8_t note) {
  // The low nibble picks the table entry and each octave halves the period: 0x40 gives 16 times
  // entry 0 shifted right by 4, the entry itself, and 0x50 half of it.
  return uint16_t((uint32_t(player::kPeriodTable[note & 0x0F]) * 16) >> (note >> 4));
}

}  // namespace sequencer_test
