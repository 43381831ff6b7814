// Lines, the in-place blur and the interlace shift.
#include <gtest/gtest.h>

#include <vector>

#include "support/case_name.h"
#include "support/page_machine.h"
#include "vga/draw.h"

namespace {

using draw_test::Pixel;

// Checks line drawing, the blur and the interlace shift on off-screen pages. Each test boots a
// headless machine before it allocates a page, and the line tests rely on new pages being zero.
// Lines are judged by single pixels plus a count over the page, the blur by values worked out by
// hand from the order in which pixels are replaced, and the shift by comparing each pixel with a
// copy taken beforehand.
struct SpanCase {
  int x1, x2;
};

class HorizontalLineSpans : public testing::TestWithParam<SpanCase> {};

TEST_P(HorizontalLineSpans, SetsExactlyTheColumnsFromX1ToX2) {
  const SpanCase c = GetParam();
  draw_test::BootHeadless();
  const vga::ScreenPage page = vga::AllocatePage();
  vga::HorizontalLine(int16_t(c.x1), int16_t(c.x2), 77, 9, page);
  for (int x = 0; x < vga::kPageWidth; ++x) {
    EXPECT_EQ(Pixel(page, x, 77), (x >= c.x1 && x <= c.x2) ? 9 : 0) << "column " << x;
  }
  // The loop above reads row 77 alone, so this count is what catches a write to another row. Both
  // ends are drawn: 11 to 13 is 3 pixels.
  EXPECT_EQ(draw_test::CountSet(page), c.x2 - c.x1 + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HorizontalLineSpans,
                         // Lengths on both sides of every change of store width (3/4, 7/8/9,
                         // 16/17, 32/33, 64/65), at odd starts so no store is aligned.
                         testing::Values(SpanCase{5, 5}, SpanCase{6, 6}, SpanCase{1, 2}, SpanCase{2, 5},
                                         SpanCase{3, 8}, SpanCase{0, 319}, SpanCase{319, 319},
                                         SpanCase{11, 13}, SpanCase{11, 17}, SpanCase{11, 18}, SpanCase{11, 19},
                                         SpanCase{11, 26}, SpanCase{11, 27}, SpanCase{11, 42}, SpanCase{11, 43},
                                         SpanCase{11, 74}, SpanCase{11, 75}, SpanCase{287, 319}),
                         [](const testing::TestParamInfo<SpanCase>& span) {
                           // GoogleTest names take only letters, digits and underscores, and must
                           // be unique within the suite.
                           return "Columns" + std::to_string(span.param.x1) + "To" + std::to_string(span.param.x2);
                         });

TEST(VerticalLine, DrawsTheSameColumnWhicheverEndComesFirst) {
  draw_test::BootHeadless();
  const vga::ScreenPage down = vga::AllocatePage();
  const vga::ScreenPage up = vga::AllocatePage();
  vga::VerticalLine(318, 3, 150, 4, down);
  vga::VerticalLine(318, 150, 3, 4, up);
  EXPECT_EQ(draw_test::PageCopy(down), draw_test::PageCopy(up));
  // Both ends are included: 150 - 3 + 1 = 148.
  EXPECT_EQ(draw_test::CountSet(down), 148);
  EXPECT_EQ(Pixel(down, 318, 3), 4);
  EXPECT_EQ(Pixel(down, 318, 150), 4);
  EXPECT_EQ(Pixel(down, 318, 151), 0);
}

TEST(Lines, CallsOutsideThePageDrawNothing) {
  draw_test::BootHeadless();
  const vga::ScreenPage page = vga::AllocatePage();
  // Column 320 and row 200 are one past the page. A line that does not fit is dropped whole, not
  // clipped, and a horizontal line with its ends reversed draws nothing, although VerticalLine
  // accepts either order.
  vga::HorizontalLine(10, 320, 5, 1, page);
  vga::HorizontalLine(-1, 10, 5, 1, page);
  vga::HorizontalLine(10, 5, 5, 1, page);
  vga::HorizontalLine(0, 10, 200, 1, page);
  vga::VerticalLine(320, 0, 10, 1, page);
  vga::VerticalLine(5, -1, 10, 1, page);
  EXPECT_EQ(draw_test::CountSet(page), 0);
}

TEST(BlurPage, KeepsAnAll63PageAt63) {
  draw_test::BootHeadless();
  const vga::ScreenPage page = vga::AllocatePage();
  // Four neighbours of 63 add up to 252, which still fits in eight bits, and a quarter of that is
  // 63 again.
  for (int i = 0; i < int(vga::kPageBytes); ++i) vga::PagePixels(page)[i] = 63;
  vga::BlurPage(page);
  for (int i = 0; i < int(vga::kPageBytes); ++i) ASSERT_EQ(vga::PagePixels(page)[i], 63) << i;
}

TEST(BlurPage, WorksInPlaceForwardWithAnEightBitSum) {
  draw_test::BootHeadless();
  const vga::ScreenPage page = vga::AllocatePage();
  // The first blurred pixel (row 1, column 0) has the last pixel of row 0 as
  // its left neighbour.
  Pixel(page, 319, 0) = 128;
  // A lone 64: its upper and left neighbours are blurred before it is, and it
  // then sees their new values (16 each), not the old zeros.
  Pixel(page, 100, 100) = 64;
  // Row 0 keeps its 200 and row 2 still holds the old 100: 300 wraps to 44.
  Pixel(page, 200, 0) = 200;
  Pixel(page, 200, 2) = 100;
  Pixel(page, 50, 199) = 60;

  vga::BlurPage(page);

  // Only the left neighbour is set: 128 / 4.
  EXPECT_EQ(Pixel(page, 0, 1), 32);
  // The 64 lies below this pixel and has not been blurred yet: 64 / 4.
  EXPECT_EQ(Pixel(page, 100, 99), 16);
  EXPECT_EQ(Pixel(page, 99, 100), 16);
  EXPECT_EQ(Pixel(page, 101, 99), 4);    // its left neighbour (100, 99) was already 16
  EXPECT_EQ(Pixel(page, 100, 100), 8);   // (16 + 0 + 16 + 0) / 4
  EXPECT_EQ(Pixel(page, 101, 100), 3);   // (8 + 0 + 4 + 0) / 4
  EXPECT_EQ(Pixel(page, 200, 1), 11);    // (0 + 0 + 200 + 100) mod 256 / 4
  // Rows 0 and 199 are neighbours only.
  EXPECT_EQ(Pixel(page, 200, 0), 200);
  EXPECT_EQ(Pixel(page, 50, 199), 60);
  // Row 198 is still blurred and sees the 60 below it: 60 / 4.
  EXPECT_EQ(Pixel(page, 50, 198), 15);
}

class InterlaceShiftDeltas : public testing::TestWithParam<int> {};

TEST_P(InterlaceShiftDeltas, MovesOnlyEvenColumnsOfOddRowsUpTo197) {
  const int delta = GetParam();
  draw_test::BootHeadless();
  const vga::ScreenPage page = vga::AllocatePage();
  uint8_t* p = vga::PagePixels(page);
  // The pattern repeats every 251 pixels and no tested delta is a multiple of that, so each moved
  // pixel must change its value.
  for (int i = 0; i < int(vga::kPageBytes); ++i) p[i] = uint8_t((i * 7 + 3) % 251);
  // The shift works in place, and with delta 322 column 318 of row 1 takes its value from column 0
  // of row 3, which is itself shifted. The copy demands the old value there, so the order of the
  // writes matters.
  const std::vector<uint8_t> before = draw_test::PageCopy(page);

  vga::InterlaceShift(int16_t(delta), page);

  for (int y = 0; y < vga::kPageHeight; ++y) {
    for (int x = 0; x < vga::kPageWidth; ++x) {
      const int i = y * vga::kPageWidth + x;
      // From row 199 the source would lie past the page: even delta 3 at column 318 gives 63680 +
      // 318 + 3 = 64001, beyond the 64000 pixels.
      const bool shifted = y % 2 == 1 && y <= 197 && x % 2 == 0;
      ASSERT_EQ(p[i], shifted ? before[size_t(i + delta)] : before[size_t(i)]) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SceneDeltas, InterlaceShiftDeltas, testing::Values(3, 322, 326, 327),
                         support::NumberedCase<int>("Delta"));

}  // namespace
