// Small steps the effect handlers share.
#pragma once
#include <algorithm>
#include <cstdint>

#include "player/internal/channel.h"
#include "player/internal/sequencer.h"

namespace player {

constexpr uint8_t High(uint8_t x) { return uint8_t(x >> 4); }
constexpr uint8_t Low(uint8_t x) { return uint8_t(x & 0x0F); }
constexpr uint8_t kMaxChannelVolume = 63;

// Step := PeriodStep(Period), unless Period is 0.
inline void SetStep(ChannelRecord& channel) {
  if (channel.Period != 0) channel.Step = PeriodStep(channel.Period);
}

inline void LowerVolume(ChannelRecord& channel, int by) {
  channel.Volume = uint8_t(std::max(0, int(channel.Volume) - by));
}

inline void RaiseVolume(ChannelRecord& channel, int by) {
  channel.Volume = uint8_t(std::min(int(kMaxChannelVolume), int(channel.Volume) + by));
}

// Period := Period + by, at most MaxPeriod; then the step.
inline void RaisePeriod(ChannelRecord& channel, int by) {
  channel.Period = uint16_t(std::min(int(channel.Period) + by, int(channel.MaxPeriod)));
  SetStep(channel);
}

// Period := Period - by, at least MinPeriod; then the step.
inline void LowerPeriod(ChannelRecord& channel, int by) {
  channel.Period = uint16_t(std::max(int(channel.Period) - by, int(channel.MinPeriod)));
  SetStep(channel);
}

}  // namespace player
