// Puts the embedded sprite sheet on the screen, from where the scenes copy it
// into a page of their own.
#include "vga/sprite_sheet.h"

#include <cstring>

#include "data/sprite_sheet_pixels.h"
#include "vga/screen.h"

namespace vga {

static_assert(sizeof(data::SpriteSheet) == kSpriteSheetBytes);
static_assert(kSpriteSheetBytes == uint32_t(kSpriteSheetWidth) * kSpriteSheetHeight);

void ShowSpriteSheet() {
  std::memcpy(PagePixels(VgaSegment), data::SpriteSheet, kSpriteSheetBytes);
}

}  // namespace vga
