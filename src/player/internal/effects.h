// The effect commands A to V: what each does to its channel and to the song
// position, at a row's start, at its end, and on every later tick of the row.
#pragma once
#include <array>
#include <cstdint>

#include "player/internal/channel.h"

namespace player {

constexpr int kWaveLength = 64;
using WaveTable = std::array<int8_t, kWaveLength>;
inline WaveTable SineWave{};                 // 127 sin(2 pi i / 64), rounded
inline WaveTable RampWave{};                 // 2i - 127: -127 up to -1
inline WaveTable SquareWave{};               // 127 for the first half, -127 for the second

// Fills the three wave tables; run when the player starts.
void BuildWaveTables();
// The table a VibratoWave or TremoloWave number refers to.
const WaveTable& Wave(uint16_t number);

// The channel's per-tick effect: every tick of a row but its first.
void RunTickEffect(ChannelRecord& channel);

}  // namespace player
