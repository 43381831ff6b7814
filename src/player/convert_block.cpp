// Accumulator words to output bytes.
#include "player/internal/convert_block.h"

#include <cstring>

#include "player/internal/mix_tables.h"

namespace player {
namespace {

inline uint8_t OutputByte(const uint8_t* words, int i) {
  uint16_t word;
  std::memcpy(&word, words + 2 * i, 2);
  return OutputTable[OutputIndex(word)];
}

}  // namespace

void ConvertWords(const uint8_t* words, int count, uint8_t* out, bool stereo, bool halfRate) {
  if (!halfRate) {
    for (int i = 0; i < count; ++i) out[i] = OutputByte(words, i);
  } else if (!stereo) {
    for (int i = 0; i < count; ++i) out[2 * i] = out[2 * i + 1] = OutputByte(words, i);
  } else {
    for (int f = 0; f < count / 2; ++f) {
      const uint8_t left = OutputByte(words, 2 * f);
      const uint8_t right = OutputByte(words, 2 * f + 1);
      out[4 * f] = out[4 * f + 2] = left;
      out[4 * f + 1] = out[4 * f + 3] = right;
    }
  }
}

}  // namespace player
