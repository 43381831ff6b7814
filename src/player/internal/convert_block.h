// The last step of a block: every accumulator word through OutputTable to an
// unsigned output byte in the DMA ring.
#pragma once
#include <cstdint>

namespace player {

// The OutputTable entry an accumulator word selects: words below 0 (read as
// signed) take entry 0, words above 4095 entry 4095. More than 16 channels at
// full volume can leave the table's range.
inline int OutputIndex(uint16_t word) {
  const int sum = int16_t(word);
  return sum < 0 ? 0 : (sum > 4095 ? 4095 : sum);
}

// `count` little-endian words at `words` to bytes at `out`. In half-rate mode
// every frame is written twice: a mono byte twice, a stereo pair as L, R, L, R.
void ConvertWords(const uint8_t* words, int count, uint8_t* out, bool stereo, bool halfRate);

}  // namespace player
