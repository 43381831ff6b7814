// The embedded picture of captions and logo the scenes cut their sprites from.
#pragma once
#include <cstdint>

namespace vga {

constexpr int kSpriteSheetWidth = 320;
constexpr int kSpriteSheetHeight = 179;
constexpr uint32_t kSpriteSheetBytes = 57280;

// Writes the sheet into rows 0..178 of display memory.
void ShowSpriteSheet();

}  // namespace vga
