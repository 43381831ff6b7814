// Periods, steps and the tick length: the arithmetic that turns notes and
// tempos into what the mixer counts.
#include <algorithm>

#include "player/internal/control.h"
#include "player/internal/instrument.h"
#include "player/internal/sequencer.h"

namespace player {
namespace {

// The clock the periods count, in 16.16.
constexpr uint64_t kPeriodClock = uint64_t(kPeriodClockHz) << 16;

}  // namespace

uint16_t NotePeriod(const ChannelRecord& channel, uint8_t note) {
  const uint32_t c2Speed = pc::PeekW(channel.InstrumentSegment, instrument_field::kC2Speed);
  if (c2Speed == 0) return channel.MinPeriod;
  const uint32_t period = TablePeriod(note, c2Speed);
  return uint16_t(std::clamp<uint32_t>(period, channel.MinPeriod, channel.MaxPeriod));
}

uint32_t PeriodStep(uint16_t period) {
  const uint64_t divisor = uint64_t(period) * MixRate;
  if (divisor == 0) return 0;
  return uint32_t(kPeriodClock / divisor);
}

void SetTempo(uint8_t tempo) {
  if (tempo >= 32) Tempo = tempo;
  if (Tempo != 0) FramesPerTick = uint16_t(double(MixRate) / 50.0 * 125.0 / double(Tempo));
}

}  // namespace player
