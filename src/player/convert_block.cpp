// Accumulator words to output bytes.
#include "player/internal/convert_block.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "player/internal/mix_tables.h"

namespace player {
namespace {

inline uint8_t OutputByte(const uint8_t* words, int i) {
  uint16_t word;
  std::memcpy(&word, words + 2 * i, 2);
  return OutputByWord[word];
}

#if defined(__SSE2__)
// The output table's formula, sixteen words at a time in 16-bit lanes: the
// word clamped to the table, less silence, and clamped again to the span
// +-L beyond which every product clips (L = 16256 div A + 1), so that the
// product A x (word - 2048) fits 16 bits: (product + 16256) >> 7, one more
// where the product passes 16256, and the pack to bytes clips below 0.
// Returns the words done; the table does the rest.
int ConvertBySixteens(const uint8_t* words, int count, uint8_t* out) {
  const int a = OutputAmplification;
  if (a == 0) return 0;
  const int limit = kClipLimit / a + 1;
  const __m128i low = _mm_set1_epi16(int16_t(std::max(-2048, -limit)));
  const __m128i high = _mm_set1_epi16(int16_t(std::min(2047, limit)));
  const __m128i silence = _mm_set1_epi16(int16_t(kSilentSum));
  const __m128i amplification = _mm_set1_epi16(int16_t(a));
  const __m128i clip = _mm_set1_epi16(int16_t(kClipLimit));
  const auto eight = [&](const uint8_t* at) {
    const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i x = _mm_min_epi16(_mm_max_epi16(_mm_subs_epi16(word, silence), low), high);
    const __m128i product = _mm_mullo_epi16(x, amplification);
    const __m128i level = _mm_srai_epi16(_mm_add_epi16(product, clip), 7);
    return _mm_sub_epi16(level, _mm_cmpgt_epi16(product, clip));
  };
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(eight(words + 2 * i), eight(words + 2 * i + 16)));
  }
  return i;
}
#endif

}  // namespace

void ConvertWords(const uint8_t* words, int count, uint8_t* out, bool stereo, bool halfRate) {
  if (!halfRate) {
    int i = 0;
#if defined(__SSE2__)
    i = ConvertBySixteens(words, count, out);
#endif
    for (; i < count; ++i) out[i] = OutputByte(words, i);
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
