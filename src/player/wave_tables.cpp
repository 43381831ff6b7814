// The wave tables vibrato and tremolo read.
#include <cmath>
#include <numbers>

#include "player/internal/effects.h"

namespace player {

void BuildWaveTables() {
  for (int i = 0; i < kWaveLength; ++i) {
    SineWave[i] = int8_t(std::lround(127.0 * std::sin(2.0 * std::numbers::pi * i / kWaveLength)));
    // Starts at -127 and climbs by 2; int8_t holds it up to entry 127.
    RampWave[i] = int8_t(2 * i - 127);
    SquareWave[i] = int8_t(i < kWaveLength / 2 ? 127 : -127);
  }
}

// Only the low two bits count: 3 gives the sine as 0 does, 6 the square.
const WaveTable& Wave(uint16_t number) {
  static const std::array<const WaveTable*, 4> kWaves = {&SineWave, &RampWave, &SquareWave, &SineWave};
  return *kWaves[number & 3];
}

}  // namespace player
