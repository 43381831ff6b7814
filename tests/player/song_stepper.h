// Steps a small module built by the test through the show's own loader and
// sequencer, tick by tick, and keeps what every tick left behind.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "player/internal/channel.h"
#include "support/machine_harness.h"
#include "support/s3m_builder.h"

namespace sequencer_test {

// S3M command numbers by letter.
constexpr int Cmd(char letter) { return letter - 'A' + 1; }

// A cell of a packed row.
inline s3m_test::Entry Cell(uint8_t channel, int note, int instrument, int volume = -1, int command = -1,
                            int info = 0) {
  return s3m_test::Entry{channel, note, instrument, volume, command, info};
}
inline s3m_test::Entry Effect(uint8_t channel, char command, int info) {
  return s3m_test::Entry{channel, -1, 0, -1, Cmd(command), info};
}

// One sampled instrument of `bytes` bytes at C2 speed 8363, volume 64, and
// one pattern, the song of order 0 only, speed 6, tempo 125, four channels.
s3m_test::Module OnePatternSong(uint32_t bytes = 4000);

struct Tick {
  uint16_t fromOrder = 0;                    // OrderPosition before the tick: the one a row plays
  uint16_t order = 0;                        // OrderPosition after the tick
  uint8_t row = 0;                           // the row played
  uint8_t speed = 0;
  uint8_t tempo = 0;
  uint16_t frames = 0;                       // FramesPerTick
  uint8_t globalVolume = 0;
  bool stopped = false;                      // SongStopped
  std::vector<player::ChannelRecord> channels;
};

struct Steps {
  bool loaded = false;
  uint32_t count = 0;                        // ticks run
  bool stopped = false;                      // the song ended
  int exitCode = -1;                         // the program's
  std::vector<Tick> ticks;
  const player::ChannelRecord& at(size_t tick, int channel) const { return ticks.at(tick).channels.at(channel); }
};

struct StepOptions {
  bool loop = false;                         // LoopSong
  uint16_t mixRate = 45454;
  loader_test::Machine machine = loader_test::WithoutEms();
  std::function<void()> beforeStart;         // after the load, before StartSequencer
  std::function<void(uint32_t tick)> beforeTick;   // stands in for the mixer between ticks
  bool keepTicks = true;                     // false: only count them (long runs)
};

// Loads `module` and runs up to `ticks` ticks (fewer when the song stops).
Steps StepSong(const s3m_test::Module& module, uint32_t ticks, const StepOptions& options = {});

// The period a note has at C2 speed 8363.
uint16_t PeriodOf(uint8_t note);

}  // namespace sequencer_test
