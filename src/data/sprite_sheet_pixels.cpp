// The sprite sheet (blank until the generator has run).
#include "data/sprite_sheet_pixels.h"

namespace data {

const uint8_t SpriteSheet[57280] = {};

}  // namespace data
