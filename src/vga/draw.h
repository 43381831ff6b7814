// Pixel-level drawing on screen pages: lines, the transparent sprite copy,
// the blur and the interlace shift the scenes finish their frames with.
#pragma once
#include <cstdint>
#include <cstring>

#include "vga/screen.h"

namespace vga {

// Sets pixels x1..x2 of row y. Needs 0 <= x1 <= x2 <= 319 and 0 <= y <= 199;
// a call outside that draws nothing.
void HorizontalLine(int16_t x1, int16_t x2, int16_t y, uint8_t colour, ScreenPage page);
// Sets pixels x1..x2 of the row that starts at `row`, unchecked: for callers
// that have clipped the span already, as the triangle filler has. Most of a
// filler's spans are a few pixels, where a general fill's start-up costs more
// than the stores: up to 64 pixels the span is its first and its last 4, 8,
// 16 or 32 bytes, which may overlap, each store within the span.
[[gnu::always_inline]] inline void FillRowSpan(uint8_t* row, int x1, int x2, uint8_t colour) {
  uint8_t* const span = row + x1;
  const size_t length = size_t(x2 - x1 + 1);
  if (length > 64) {
    std::memset(span, colour, length);
    return;
  }
  const uint64_t pattern = 0x0101010101010101u * colour;
  // `words` 8-byte stores from the start of the span and as many to its end.
  const auto ends = [span, length, &pattern](size_t words) {
    for (size_t i = 0; i < words; ++i) {
      std::memcpy(span + 8 * i, &pattern, 8);
      std::memcpy(span + length - 8 * (i + 1), &pattern, 8);
    }
  };
  if (length > 32) {
    ends(4);
  } else if (length > 16) {
    ends(2);
  } else if (length >= 8) {
    ends(1);
  } else if (length >= 4) {
    std::memcpy(span, &pattern, 4);
    std::memcpy(span + length - 4, &pattern, 4);
  } else {
    // One to three pixels: the first, the middle and the last cover them.
    span[0] = colour;
    span[length / 2] = colour;
    span[length - 1] = colour;
  }
}
// HorizontalLine on a page's pixels as PagePixels gives them, for callers
// that draw many spans into one page and look the page up once.
inline void HorizontalLine(int16_t x1, int16_t x2, int16_t y, uint8_t colour, uint8_t* pixels) {
  if (x1 < 0 || x2 >= kPageWidth || x1 > x2 || y < 0 || y >= kPageHeight) return;
  FillRowSpan(pixels + y * kPageWidth, x1, x2, colour);
}
// Sets column x from the smaller to the larger of y1, y2. Needs 0 <= x <= 319
// and both y in 0..199; a call outside that draws nothing.
void VerticalLine(int16_t x, int16_t y1, int16_t y2, uint8_t colour, ScreenPage page);

// Copies the non-zero pixels of the w x h rectangle at (sx, sy) of `source`
// to (dx, dy) of `destination`, adding `colourOffset` (modulo 256). Clipping
// at the left and top edges shortens the rectangle without moving (sx, sy),
// so a sprite pushed past those edges shows its first columns and rows.
void TransparentBlit(int16_t dx, int16_t dy, int16_t sx, int16_t sy, int16_t w, int16_t h,
                     uint8_t colourOffset, ScreenPage source, ScreenPage destination);

// Four-neighbour average over rows 1..198 in one forward pass in place: the
// left and upper neighbours are already blurred, the sum is 8 bits wide.
void BlurPage(ScreenPage page);

// On the odd rows 1..197 every pixel at an even column takes the value
// `delta` bytes further on in the page.
void InterlaceShift(int16_t delta, ScreenPage page);

}  // namespace vga
