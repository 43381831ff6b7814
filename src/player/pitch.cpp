// Periods, steps and the tick length: the arithmetic that turns notes and
// tempos into what the mixer counts.
#include <algorithm>

#include "player/control.h"
#include "player/instrument.h"
#include "player/sequencer.h"

namespace player {
namespace {

// 14,317,456 Hz (the Amiga-derived clock the S3M periods count) in 16.16.
constexpr uint64_t kPeriodClock = 938308796416ull;
constexpr uint8_t kHighestOctave = 15;

}  // namespace

uint16_t NotePeriod(const ChannelRecord& channel, uint8_t note) {
  // Semitones 12..15 (not written by trackers) count on into the next octave,
  // so the table is never read beyond B.
  unsigned octave = note >> 4;
  unsigned semitone = note & 0x0F;
  if (semitone >= 12) {
    semitone -= 12;
    octave = std::min<unsigned>(octave + 1, kHighestOctave + 1);
  }
  const uint32_t c2Speed = pc::PeekW(channel.InstrumentSegment, instrument_field::kC2Speed);
  if (c2Speed == 0) return channel.MinPeriod;
  const uint32_t period = ((uint32_t(kPeriodTable[semitone]) * 16) >> octave) * kC2SpeedOfTable / c2Speed;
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
