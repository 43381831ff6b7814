// Setting an instrument on a channel and starting a note with it.
#include <algorithm>

#include "player/internal/instrument.h"
#include "player/internal/sequencer.h"

namespace player {
namespace {

namespace f = instrument_field;

// The period limits for a C2 speed, saturated to 16 bits (a C2 speed below
// 15 Hz, or 437 Hz with the Amiga limits, would pass 65,535) and never
// crossing, so that limiting a period to them has one answer.
void SetPeriodLimits(ChannelRecord& channel, uint32_t c2Speed) {
  uint32_t low, high;
  if (ModuleInfo.AmigaLimits) {
    low = 453 * kC2SpeedOfTable / c2Speed;
    high = 3424 * kC2SpeedOfTable / c2Speed;
  } else {
    low = 113 * kC2SpeedOfTable / c2Speed;
    high = 27392 * kC2SpeedOfTable / std::max<uint32_t>(c2Speed, 3500);
  }
  high = std::min<uint32_t>(high, 0xFFFF);
  channel.MaxPeriod = uint16_t(high);
  channel.MinPeriod = uint16_t(std::min(low, high));
}

}  // namespace

// A sample whose data never loaded (SampleSegment 0) is placed as any other:
// the mixer plays it as silence, and the channel sounds for the effects.
bool PlaceAtStartOffset(ChannelRecord& channel) {
  if (channel.StartOffset < channel.SampleEnd) {
    channel.Position = uint32_t(channel.StartOffset) << 16;
    return true;
  }
  // An offset at or past the end: a looped sample plays on from its loop, an
  // unlooped one has nothing left to play.
  if (!channel.Looped) return false;
  channel.Position = uint32_t(channel.LoopStart) << 16;
  return true;
}

void SetInstrument(ChannelRecord& channel, uint8_t number) {
  const uint16_t record = InstrumentSegment(number);
  channel.Instrument = number;
  channel.InstrumentSegment = record;
  const uint8_t defaultVolume = std::min<uint8_t>(pc::PeekB(record, f::kVolume), 63);
  channel.Volume = uint8_t(defaultVolume * GlobalVolume / 64);
  channel.SampleSegment = pc::PeekW(record, f::kSampleSegment);
  channel.Looped = (pc::PeekB(record, f::kFlags) & kLoopedFlag) != 0;
  channel.LoopStart = pc::PeekW(record, f::kLoopBegin);
  channel.SampleEnd = pc::PeekW(record, channel.Looped ? f::kLoopEnd : f::kLength);
  channel.StartOffset = 0;
  const uint16_t c2Speed = pc::PeekW(record, f::kC2Speed);
  if (c2Speed == 0) {
    channel.Instrument = 0;
    return;
  }
  SetPeriodLimits(channel, c2Speed);
}

void StartNote(ChannelRecord& channel, uint8_t note, bool restart) {
  channel.Period = 0;
  if (channel.Instrument == 0 || pc::PeekB(channel.InstrumentSegment, f::kType) != kSampledInstrument) return;
  channel.Period = NotePeriod(channel, note);
  channel.Step = PeriodStep(channel.Period);
  if (restart) channel.Active = PlaceAtStartOffset(channel);
}

}  // namespace player
