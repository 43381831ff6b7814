// Turns what the VGA showed (a VgaFrame) into RGB pixels: the text screen
// drawn with the embedded font, its colours through the attribute
// controller's palette and the DAC, blinking and the cursor on the VGA's own
// refresh count; mode 13h through the DAC.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "pc/vga_card.h"

namespace host {

using Rgb = std::array<uint8_t, 3>;

// Rows top down, 3 bytes (red, green, blue) a pixel.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
// Text cells are 9 dots wide as the VGA shows mode 3 (720 x 400), or 8 wide
// (640 x 400, the size of mode 13h with its pixels doubled).
constexpr int kWideCell = 9;
constexpr int kNarrowCell = 8;

// The VGA's 6-bit DAC components at full 8-bit range: 63 becomes 255.
constexpr uint8_t WidenDac(uint8_t six) { return uint8_t((six << 2) | (six >> 4)); }
// All 256 DAC entries so widened.
std::array<Rgb, 256> DacColours(const pc::VgaFrame& frame);

// The hardware blinks the cursor with a period of 16 refreshes and blinking
// characters with a period of 32, each shown for the first half.
constexpr bool CursorShown(uint64_t refresh) { return (refresh / 8) % 2 == 0; }
constexpr bool BlinkShown(uint64_t refresh) { return (refresh / 16) % 2 == 0; }

// True when two frames surely give the same picture, so that a display that
// already shows one need not draw the other: the same mode, memory and
// colours, and in text mode the same cursor and the same phases of both blinks.
bool SamePicture(const pc::VgaFrame& a, const pc::VgaFrame& b);

// 720 x 400 or 640 x 400 for text, 320 x 200 for mode 13h.
void RenderFrame(const pc::VgaFrame& frame, int cellWidth, Image& image);
Image RenderFrame(const pc::VgaFrame& frame, int cellWidth = kWideCell);

// The picture at 640 x 400 whatever the mode: text with narrow cells, mode
// 13h with each pixel doubled both ways. For video, whose size cannot change.
void RenderFixedSize(const pc::VgaFrame& frame, Image& image);

}  // namespace host
