// The triangle filler in its two arithmetic widths, the pixel plot and the
// depth sort.
#include "scenes/rasteriser.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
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

// The span between a and b on the row that starts at `row`, a row of the
// window: dropped when it reaches only column 0 or starts at column 319,
// otherwise clamped to the columns.
[[gnu::always_inline]] inline void DrawSpan(int64_t a, int64_t b, uint8_t colour, uint8_t* row) {
  int64_t left = std::min(a, b), right = std::max(a, b);
  if (right <= 0 || left >= 319) return;
  left = std::max<int64_t>(left, 0);
  right = std::min<int64_t>(right, 319);
  vga::FillRowSpan(row, int(left), int(right), colour);
}

// The same x row after row without a division per row: the quotient and
// remainder of |dx| x row / rows carried from one row to the next. Exact
// whenever no product of the edge leaves Word's range (see StepsExactly).
class EdgeStepper {
 public:
  // Needs to.y > from.y and StepsExactly for the wider of the two words,
  // which keeps |dx| x rows within 32 bits.
  EdgeStepper(ScreenPoint from, ScreenPoint to, int startRow) : base_(from.x) {
    const int32_t dx = int32_t(to.x) - from.x;
    negative_ = dx < 0;
    const uint32_t width = uint32_t(negative_ ? -dx : dx);
    rows_ = uint32_t(int32_t(to.y) - from.y);
    // Most edges of small faces are steep: no division needed.
    if (width >= rows_) {
      step_ = width / rows_;
      rem_ = width % rows_;
    } else {
      rem_ = width;
    }
    if (startRow > 0) {
      const uint32_t product = width * uint32_t(startRow);
      q_ = product / rows_;
      r_ = product % rows_;
    }
  }
  int32_t X() const { return base_ + (negative_ ? -int32_t(q_) : int32_t(q_)); }
  // Without a branch: whether the remainder carries follows the edge's
  // slope from row to row, which no predictor follows.
  void Next() {
    r_ += rem_;
    const uint32_t carry = r_ >= rows_ ? 1 : 0;
    q_ += step_ + carry;
    r_ -= rows_ & -carry;
  }

 private:
  int32_t base_;
  uint32_t q_ = 0, r_ = 0, step_ = 0, rem_ = 0, rows_ = 1;
  bool negative_ = false;
};

// True when every product dx x row of the edge, and its row count, stay
// within Word: then the Word arithmetic never wraps and stepping gives its
// results exactly.
template <typename Word>
bool StepsExactly(ScreenPoint from, ScreenPoint to) {
  const int64_t width = std::abs(int64_t(to.x) - from.x), rows = std::abs(int64_t(to.y) - from.y);
  const int64_t limit = std::numeric_limits<Word>::max();
  return rows <= limit && width * rows <= limit;
}

template <typename Word>
void Fill(ScreenPoint p1, ScreenPoint p2, ScreenPoint p3, uint8_t colour, vga::ScreenPage screenPage) {
  uint8_t* const page = vga::PagePixels(screenPage);
  // Top, Middle, Bottom by y; ties may go either way, the spans do not change.
  if (p2.y < p1.y) std::swap(p1, p2);
  if (p3.y < p1.y) std::swap(p1, p3);
  if (p3.y < p2.y) std::swap(p2, p3);
  const ScreenPoint top = p1, middle = p2, bottom = p3;

  if (top.y == bottom.y) {
    // All on one row: the edges have no height, draw the row's extent.
    if (top.y < kFirstFillRow || top.y > kLastFillRow) return;
    const int16_t lo = std::min({top.x, middle.x, bottom.x});
    const int16_t hi = std::max({top.x, middle.x, bottom.x});
    DrawSpan(lo, hi, colour, page + top.y * vga::kPageWidth);
    return;
  }
  // Rows outside the window draw nothing, so the walk starts and ends at its edges.
  const int first = std::max<int>(top.y, kFirstFillRow);
  const int last = std::min<int>(bottom.y, kLastFillRow);
  if (first > last) return;
  uint8_t* row = page + first * vga::kPageWidth;

  if (StepsExactly<Word>(top, bottom) && StepsExactly<Word>(top, middle) && StepsExactly<Word>(middle, bottom)) {
    EdgeStepper longEdge(top, bottom, first - top.y);
    const int upperEnd = std::min(last, middle.y - 1);   // rows on the top-middle edge
    int y = first;
    if (y <= upperEnd) {
      EdgeStepper shortEdge(top, middle, y - top.y);
      for (; y <= upperEnd; ++y, row += vga::kPageWidth, longEdge.Next(), shortEdge.Next())
        DrawSpan(longEdge.X(), shortEdge.X(), colour, row);
    }
    if (y > last) return;
    if (bottom.y == middle.y) {
      // Only the flat bottom row is left, where the short side is Middle itself.
      for (; y <= last; ++y, row += vga::kPageWidth, longEdge.Next()) DrawSpan(longEdge.X(), middle.x, colour, row);
      return;
    }
    EdgeStepper lowerEdge(middle, bottom, y - middle.y);
    for (; y <= last; ++y, row += vga::kPageWidth, longEdge.Next(), lowerEdge.Next())
      DrawSpan(longEdge.X(), lowerEdge.X(), colour, row);
    return;
  }

  // Large faces whose Word products wrap: the division row by row, as the
  // narrow filler's arithmetic gives it.
  for (int y = first; y <= last; ++y, row += vga::kPageWidth) {
    const Word xa = EdgeX<Word>(top, bottom, Word(y - top.y));
    Word xb;
    if (y < middle.y) {
      xb = EdgeX<Word>(top, middle, Word(y - top.y));
    } else if (bottom.y == middle.y) {
      xb = Word(middle.x);
    } else {
      xb = EdgeX<Word>(middle, bottom, Word(y - middle.y));
    }
    DrawSpan(xa, xb, colour, row);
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
