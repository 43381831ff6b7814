// The sprite sheet's pixels: 320 x 179, row after row; 0 is background,
// 16 the letter bodies, 13, 11, 5 and 3 their edges from strongest to faintest.
#pragma once
#include <cstdint>

namespace data {

extern const uint8_t SpriteSheet[57280];

}  // namespace data
