// The sprite copy: its clipping (which keeps the source corner at the left and
// top edges), transparency and colour offset.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "support/page_machine.h"
#include "vga/draw.h"

namespace {

using draw_test::Pixel;

// Checks the sprite copy pixel by pixel on a zeroed target page. The clipping cases draw one
// sprite, placed away from the source page's corner, at positions on and beyond each edge, and
// compare the whole target, so a stray pixel fails like a missing one. A separate three-pixel
// sprite covers transparency and the colour offset.
constexpr int kSpriteX = 20, kSpriteY = 30, kSpriteW = 50, kSpriteH = 40;

// Every sprite pixel is distinct and non-zero, so a copied pixel tells which
// source column and row it came from.
uint8_t SpriteValue(int column, int row) { return uint8_t(1 + (column * 3 + row * 5) % 250); }

// dx and dy place the sprite's corner on the target, and w and h are the size asked for.
struct BlitCase {
  const char* name;
  int dx, dy, w, h;
  // Expected destination rectangle (width 0: nothing drawn); its first pixel
  // always shows the sprite's pixel (0, 0).
  int x0, y0, width, height;
};

// GoogleTest accepts only letters, digits and underscores in a name, so "past right edge" becomes
// past_right_edge. The cast matters because isalnum is undefined for negative char values.
std::string CaseName(const testing::TestParamInfo<BlitCase>& param) {
  std::string name = param.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

class TransparentBlitClipping : public testing::TestWithParam<BlitCase> {};

TEST_P(TransparentBlitClipping, DrawsExactlyTheExpectedRectangle) {
  const BlitCase& c = GetParam();
  draw_test::BootHeadless();
  const vga::ScreenPage source = vga::AllocatePage();
  const vga::ScreenPage target = vga::AllocatePage();
  for (int r = 0; r < kSpriteH; ++r)
    for (int col = 0; col < kSpriteW; ++col) Pixel(source, kSpriteX + col, kSpriteY + r) = SpriteValue(col, r);

  vga::TransparentBlit(int16_t(c.dx), int16_t(c.dy), kSpriteX, kSpriteY, int16_t(c.w), int16_t(c.h), 0,
                       source, target);

  for (int y = 0; y < vga::kPageHeight; ++y) {
    for (int x = 0; x < vga::kPageWidth; ++x) {
      // A width of 0 makes this false everywhere, so the target must stay all zero.
      const bool inside = x >= c.x0 && x < c.x0 + c.width && y >= c.y0 && y < c.y0 + c.height;
      // With dx -10 and width 50, target columns 0 to 39 show sprite columns 0 to 39, and it is
      // the sprite's last ten columns that are lost.
      const uint8_t expected = inside ? SpriteValue(x - c.x0, y - c.y0) : 0;
      ASSERT_EQ(Pixel(target, x, y), expected) << c.name << " at (" << x << ", " << y << ")";
    }
  }
}

// Neighbouring cases pin each limit: dx -50 draws nothing and -49 one column, while 270 draws all
// 50 columns, 300 draws 20 and 320 none.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransparentBlitClipping,
    testing::Values(BlitCase{"inside", 100, 50, 50, 40, 100, 50, 50, 40},
                    BlitCase{"past right edge", 320, 50, 50, 40, 0, 0, 0, 0},
                    BlitCase{"past bottom edge", 100, 200, 50, 40, 0, 0, 0, 0},
                    BlitCase{"ends just left of column 0", -50, 50, 50, 40, 0, 0, 0, 0},
                    BlitCase{"ends just above row 0", 100, -40, 50, 40, 0, 0, 0, 0},
                    BlitCase{"one column left on screen", -49, 50, 50, 40, 0, 50, 1, 40},
                    BlitCase{"left edge shows the first columns", -10, 50, 50, 40, 0, 50, 40, 40},
                    BlitCase{"top edge shows the first rows", 100, -15, 50, 40, 100, 0, 50, 25},
                    BlitCase{"top-left corner", -10, -15, 50, 40, 0, 0, 40, 25},
                    BlitCase{"right edge keeps 20 columns", 300, 50, 50, 40, 300, 50, 20, 40},
                    BlitCase{"bottom edge keeps 10 rows", 100, 190, 50, 40, 100, 190, 50, 10},
                    BlitCase{"ends exactly at column 319", 270, 50, 50, 40, 270, 50, 50, 40},
                    BlitCase{"ends exactly at row 199", 100, 160, 50, 40, 100, 160, 50, 40},
                    BlitCase{"zero width", 100, 50, 0, 40, 0, 0, 0, 0}),
    CaseName);

TEST(TransparentBlit, SkipsZeroPixelsAndAddsTheOffsetModulo256) {
  draw_test::BootHeadless();
  const vga::ScreenPage source = vga::AllocatePage();
  const vga::ScreenPage target = vga::AllocatePage();
  Pixel(source, 0, 0) = 0;
  Pixel(source, 1, 0) = 250;
  Pixel(source, 2, 0) = 16;
  // The 77 tells a skipped pixel from one written as 0 or as the bare offset 10.
  for (int x = 0; x < 3; ++x) Pixel(target, 10 + x, 10) = 77;

  vga::TransparentBlit(10, 10, 0, 0, 3, 1, 10, source, target);

  // Transparency goes by the source value before the offset is added.
  EXPECT_EQ(Pixel(target, 10, 10), 77);
  // 250 + 10 = 260, which wraps to 4.
  EXPECT_EQ(Pixel(target, 11, 10), 4);
  EXPECT_EQ(Pixel(target, 12, 10), 26);
}

}  // namespace
