// The channel records: one per S3M channel, shared by the sequencer, the
// effects and the mixer. The loader sets the first two fields from the file's
// channel settings; the sequencer's fields follow them.
#pragma once
#include <array>
#include <cstdint>

#include "player/module.h"

namespace player {

// ChannelType values; only left and right channels are ever played.
constexpr uint8_t kLeftChannel = 1;
constexpr uint8_t kRightChannel = 2;
constexpr uint8_t kAdlibMelodyChannel = 3;
constexpr uint8_t kAdlibDrumChannel = 4;

struct ChannelRecord {
  bool Active = false;                       // the sample is sounding (starts as "enabled")
  uint8_t ChannelType = 0;                   // kLeftChannel .. kAdlibDrumChannel
};
inline std::array<ChannelRecord, kMaxChannels> Channels{};

constexpr bool ChannelPlayed(uint8_t type) { return type == kLeftChannel || type == kRightChannel; }

}  // namespace player
