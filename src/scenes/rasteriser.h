// Flat-coloured triangles, the depth sort that orders them and a single pixel.
#pragma once
#include <cstdint>

#include "vga/screen.h"

namespace scenes {

// Rows a triangle may touch; the rows above and below stay a letterbox band.
constexpr int kFirstFillRow = 4;
constexpr int kLastFillRow = 195;

// Fills the triangle in one colour, vertices in any order and winding. Edge
// offsets are formed as 16-bit products, as the fast filler of small faces
// does; beyond about 180 pixels of height and width they wrap.
void FillTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                  uint8_t colour, vga::ScreenPage page);
// The same with 32-bit products, for faces that can be large on screen.
void FillTriangleWide(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                      uint8_t colour, vga::ScreenPage page);

// Stores the colour at (x, y); needs 0 <= x <= 319 and 0 <= y <= 199, and
// draws nothing outside that.
void PutPixel(int16_t x, int16_t y, uint8_t colour, vga::ScreenPage page);

// Sorts keys[lo..hi] ascending with the two-pointer quicksort, making every
// exchange in order[] as well. The exchange order is fixed, so faces with
// equal keys are always painted in the same order. Nothing when hi <= lo.
void SortByDepth(int16_t* keys, uint16_t* order, int lo, int hi);

}  // namespace scenes
