// The triangle filler in its two arithmetic widths, the pixel plot and the
// depth sort.
#include "scenes/rasteriser.h"

#include <algorithm>
#include <utility>

#include "vga/draw.h"

namespace scenes {
namespace {

struct ScreenPoint {
  int16_t x, y;
};

// x on the edge from `from` to `to` at `row` rows below `from`, with the
// offset formed and divided in Word arithmetic (wrapping as that width does)
// and truncated toward zero, so toward from.x.
template <typename Word>
Word EdgeX(ScreenPoint from, ScreenPoint to, Word row) {
  const Word dx = Word(int64_t(to.x) - from.x);
  const Word rows = Word(int64_t(to.y) - from.y);
  const Word product = Word(int64_t(dx) * row);
  return Word(int64_t(from.x) + int64_t(product) / int64_t(rows));
}

void DrawSpan(int64_t a, int64_t b, int y, uint8_t colour, vga::ScreenPage page) {
  int64_t left = std::min(a, b), right = std::max(a, b);
  if (right <= 0 || left >= 319 || y < kFirstFillRow || y > kLastFillRow) return;
  left = std::max<int64_t>(left, 0);
  right = std::min<int64_t>(right, 319);
  vga::HorizontalLine(int16_t(left), int16_t(right), int16_t(y), colour, page);
}

template <typename Word>
void Fill(ScreenPoint p1, ScreenPoint p2, ScreenPoint p3, uint8_t colour, vga::ScreenPage page) {
  // Top, Middle, Bottom by y; ties may go either way, the spans do not change.
  if (p2.y < p1.y) std::swap(p1, p2);
  if (p3.y < p1.y) std::swap(p1, p3);
  if (p3.y < p2.y) std::swap(p2, p3);
  const ScreenPoint top = p1, middle = p2, bottom = p3;

  if (top.y == bottom.y) {
    // All on one row: the edges have no height, draw the row's extent.
    const int16_t lo = std::min({top.x, middle.x, bottom.x});
    const int16_t hi = std::max({top.x, middle.x, bottom.x});
    DrawSpan(lo, hi, top.y, colour, page);
    return;
  }
  // Rows outside the window draw nothing, so the walk starts and ends at its edges.
  const int first = std::max<int>(top.y, kFirstFillRow);
  const int last = std::min<int>(bottom.y, kLastFillRow);
  for (int y = first; y <= last; ++y) {
    const Word xa = EdgeX<Word>(top, bottom, Word(y - top.y));
    Word xb;
    if (y < middle.y) {
      xb = EdgeX<Word>(top, middle, Word(y - top.y));
    } else if (bottom.y == middle.y) {
      xb = Word(middle.x);
    } else {
      xb = EdgeX<Word>(middle, bottom, Word(y - middle.y));
    }
    DrawSpan(xa, xb, y, colour, page);
  }
}

void Exchange(int16_t* keys, uint16_t* order, int i, int j) {
  std::swap(keys[i], keys[j]);
  std::swap(order[i], order[j]);
}

}  // namespace

void FillTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                  uint8_t colour, vga::ScreenPage page) {
  Fill<int16_t>({x1, y1}, {x2, y2}, {x3, y3}, colour, page);
}

void FillTriangleWide(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                      uint8_t colour, vga::ScreenPage page) {
  Fill<int32_t>({x1, y1}, {x2, y2}, {x3, y3}, colour, page);
}

void PutPixel(int16_t x, int16_t y, uint8_t colour, vga::ScreenPage page) {
  if (x < 0 || x >= vga::kPageWidth || y < 0 || y >= vga::kPageHeight) return;
  vga::PagePixels(page)[y * vga::kPageWidth + x] = colour;
}

void SortByDepth(int16_t* keys, uint16_t* order, int lo, int hi) {
  if (hi <= lo) return;
  int i = lo, j = hi;
  const int16_t pivot = keys[(lo + hi) / 2];
  do {
    while (keys[i] < pivot) ++i;
    while (keys[j] > pivot) --j;
    if (i <= j) {
      Exchange(keys, order, i, j);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) SortByDepth(keys, order, lo, j);
  if (i < hi) SortByDepth(keys, order, i, hi);
}

}  // namespace scenes
