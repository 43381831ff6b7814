// Drawing primitives on screen pages. Pages are addressed as real-mode
// segments: offsets that a caller's arguments push past the page wrap within
// the page's 64 KB segment, as the 16-bit code they stand for would.
#include "vga/draw.h"

#include <algorithm>
#include <cstring>

#include "pc/memory.h"

namespace vga {
namespace {

constexpr int kLastColumn = kPageWidth - 1;
constexpr int kLastRow = kPageHeight - 1;

bool IsColumn(int x) { return x >= 0 && x <= kLastColumn; }
bool IsRow(int y) { return y >= 0 && y <= kLastRow; }

// Host address of a byte of a segment, the offset taken modulo 64 KB.
uint8_t* SegmentByte(ScreenPage page, uint32_t offset) { return pc::Ptr(page, uint16_t(offset)); }

}  // namespace

void HorizontalLine(int16_t x1, int16_t x2, int16_t y, uint8_t colour, ScreenPage page) {
  HorizontalLine(x1, x2, y, colour, PagePixels(page));
}

void VerticalLine(int16_t x, int16_t y1, int16_t y2, uint8_t colour, ScreenPage page) {
  if (!IsColumn(x) || !IsRow(y1) || !IsRow(y2)) return;
  uint8_t* pixels = PagePixels(page);
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) pixels[y * kPageWidth + x] = colour;
}

void TransparentBlit(int16_t dx, int16_t dy, int16_t sx, int16_t sy, int16_t w, int16_t h,
                     uint8_t colourOffset, ScreenPage source, ScreenPage destination) {
  int x = dx, y = dy, width = w, height = h;
  if (x > kLastColumn || y > kLastRow) return;
  if (x + width < 1 || y + height < 1) return;
  // The left and top cuts keep (sx, sy): the sprite's first columns and rows
  // are the ones that stay on screen.
  if (x < 0) {
    width += x;
    x = 0;
  }
  if (y < 0) {
    height += y;
    y = 0;
  }
  if (x + width > kLastColumn) width = kPageWidth - x;
  if (y + height > kLastRow) height = kPageHeight - y;
  if (width <= 0 || height <= 0) return;

  uint8_t* target = PagePixels(destination);
  for (int r = 0; r < height; ++r) {
    const uint32_t rowStart = uint32_t(kPageWidth * (sy + r) + sx) & 0xFFFF;
    uint8_t* out = target + (y + r) * kPageWidth + x;
    if (rowStart + uint32_t(width) <= 0x10000) {
      const uint8_t* in = SegmentByte(source, rowStart);
      for (int c = 0; c < width; ++c) {
        if (in[c] != 0) out[c] = uint8_t(in[c] + colourOffset);
      }
    } else {
      for (int c = 0; c < width; ++c) {
        const uint8_t s = *SegmentByte(source, rowStart + uint32_t(c));
        if (s != 0) out[c] = uint8_t(s + colourOffset);
      }
    }
  }
}

void BlurPage(ScreenPage page) {
  uint8_t* p = PagePixels(page);
  // In place and forward: p[i - 1] and p[i - 320] already hold this pass's
  // values, p[i + 1] and p[i + 320] the old ones.
  for (int i = kPageWidth; i < kPageWidth * kLastRow; ++i) {
    const uint8_t sum = uint8_t(p[i - 1] + p[i + 1] + p[i - kPageWidth] + p[i + kPageWidth]);
    p[i] = uint8_t(sum >> 2);
  }
}

void InterlaceShift(int16_t delta, ScreenPage page) {
  uint8_t* p = PagePixels(page);
  const int lastSourceOffset = kPageWidth * 197 + (kPageWidth - 2) + delta;
  if (delta >= 0 && lastSourceOffset < int(kPageBytes)) {
    // Every source lies beyond every pixel set before it, so a row's sources
    // can be taken first as the page holds them; then the row is merged with
    // them a pixel pair at a time: the even (low, first) byte from the
    // source, the odd one kept.
    for (int y = 1; y <= 197; y += 2) {
      uint8_t* row = p + y * kPageWidth;
      uint8_t sources[kPageWidth] = {};
      std::memcpy(sources, row + delta, kPageWidth - 1);
      for (int x = 0; x < kPageWidth; x += 2) {
        uint16_t pair, source;
        std::memcpy(&pair, row + x, 2);
        std::memcpy(&source, sources + x, 2);
        pair = uint16_t((pair & 0xFF00) | (source & 0x00FF));
        std::memcpy(row + x, &pair, 2);
      }
    }
    return;
  }
  for (int y = 1; y <= 197; y += 2) {
    const int row = y * kPageWidth;
    for (int x = 0; x < kPageWidth; x += 2) p[row + x] = *SegmentByte(page, uint32_t(row + x + delta));
  }
}

}  // namespace vga
