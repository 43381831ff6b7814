// The triangle filler's spans and clipping, its two widths, and the exact
// exchange order of the depth sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "scenes/rasteriser.h"
#include "support/case_name.h"
#include "support/page_machine.h"

namespace {

using draw_test::Pixel;

struct Span {
  int left, right;   // inclusive; left > right: the row is empty
};

// The filled columns of one row, which must be a single run.
Span RowSpan(vga::ScreenPage page, int y) {
  // Starts as an empty span; left > right also serves the loop as the sign that no set pixel has
  // been met yet.
  Span s{1, 0};
  bool ended = false;
  for (int x = 0; x < vga::kPageWidth; ++x) {
    const bool set = Pixel(page, x, y) != 0;
    // Only records the failure. The scan goes on, so the returned span then reaches across the gap
    // to the last set pixel.
    if (set && ended) ADD_FAILURE() << "row " << y << " has a gap";
    if (set && s.left > s.right) s.left = x;
    if (set) s.right = x;
    if (!set && s.left <= s.right) ended = true;
  }
  return s;
}

// Rows that hold any pixel.
std::pair<int, int> FilledRows(vga::ScreenPage page) {
  // Stays -1, -1 for a blank page, which is how the clipping cases spell "nothing drawn". Empty
  // rows between the first and last are skipped without a complaint.
  int first = -1, last = -1;
  for (int y = 0; y < vga::kPageHeight; ++y) {
    if (RowSpan(page, y).left > RowSpan(page, y).right) continue;
    if (first < 0) first = y;
    last = y;
  }
  return {first, last};
}

TEST(FillTriangle, FillsTheReferenceTriangleInAnyVertexOrder) {
  std::array<std::array<int16_t, 2>, 3> v{{{10, 10}, {50, 10}, {30, 40}}};
  // next_permutation stops after the highest order, so only a sorted start visits all six orders
  // of the three vertices.
  std::sort(v.begin(), v.end());
  std::vector<uint8_t> first;
  do {
    draw_test::BootHeadless();
    const vga::ScreenPage page = vga::AllocatePage();
    scenes::FillTriangle(v[0][0], v[0][1], v[1][0], v[1][1], v[2][0], v[2][1], 5, page);
    EXPECT_EQ(FilledRows(page), std::make_pair(10, 40));
    EXPECT_EQ(RowSpan(page, 10).left, 10);
    EXPECT_EQ(RowSpan(page, 10).right, 50);
    EXPECT_EQ(RowSpan(page, 40).left, 30);
    EXPECT_EQ(RowSpan(page, 40).right, 30);
    // Row 25: the edges from (10, 10) and (50, 10) are 15 rows down their 30.
    EXPECT_EQ(RowSpan(page, 25).left, 20);
    EXPECT_EQ(RowSpan(page, 25).right, 40);
    EXPECT_EQ(Pixel(page, 30, 30), 5);
    // The first order's picture becomes the reference that the other five must match pixel for
    // pixel.
    if (first.empty()) first = draw_test::PageCopy(page);
    EXPECT_EQ(draw_test::PageCopy(page), first);
  } while (std::next_permutation(v.begin(), v.end()));
}

// The probe row's expected span is checked only when firstRow is not negative, so the blank cases
// fill those fields with zeros.
struct ClipCase {
  const char* name;
  int16_t x1, y1, x2, y2, x3, y3;
  int firstRow, lastRow;   // -1: nothing drawn
  int probeRow, probeLeft, probeRight;
};

class FillTriangleClipping : public testing::TestWithParam<ClipCase> {};

TEST_P(FillTriangleClipping, KeepsToTheWindow) {
  const ClipCase& c = GetParam();
  for (bool wide : {false, true}) {
    draw_test::BootHeadless();
    const vga::ScreenPage page = vga::AllocatePage();
    (wide ? scenes::FillTriangleWide : scenes::FillTriangle)(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, 7, page);
    EXPECT_EQ(FilledRows(page), std::make_pair(c.firstRow, c.lastRow)) << c.name << " wide " << wide;
    if (c.firstRow >= 0) {
      const Span s = RowSpan(page, c.probeRow);
      EXPECT_EQ(s.left, c.probeLeft) << c.name << " wide " << wide;
      EXPECT_EQ(s.right, c.probeRight) << c.name << " wide " << wide;
    }
  }
}

// The window is rows 4 to 195 and columns 0 to 319, but a span that touches only column 0 or only
// column 319 is dropped. So -40..0 and 319..360 draw nothing, while 318..360 is cut to 318..319. A
// triangle with all corners on one row draws from its lowest to its highest x, here 20 to 90.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillTriangleClipping,
    testing::Values(
        ClipCase{"BottomBelowTheWindow", 100, 150, 140, 150, 120, 250, 150, 195, 150, 100, 140},
        ClipCase{"WiderThanTheScreen", -100, 20, 400, 20, 150, 120, 20, 120, 20, 0, 319},
        ClipCase{"InTheTopBand", 10, 0, 50, 0, 30, 3, -1, -1, 0, 0, 0},
        ClipCase{"FromRow0ToRow10", 10, 0, 50, 0, 30, 10, 4, 10, 10, 30, 30},
        ClipCase{"InTheBottomBand", 10, 196, 50, 196, 30, 199, -1, -1, 0, 0, 0},
        ClipCase{"SpanEndingAtColumn0", -40, 50, 0, 50, -20, 60, -1, -1, 0, 0, 0},
        ClipCase{"SpanStartingAtColumn319", 319, 50, 360, 50, 340, 60, -1, -1, 0, 0, 0},
        ClipCase{"SpanFrom318", 318, 50, 360, 50, 318, 60, 50, 60, 50, 318, 319},
        ClipCase{"AllOnOneRow", 20, 80, 90, 80, 50, 80, 80, 80, 80, 20, 90}),
    [](const testing::TestParamInfo<ClipCase>& param) { return std::string(param.param.name); });

TEST(FillTriangle, MatchesTheWideFillerWhileProductsFitSixteenBits) {
  // 150 wide and 150 tall: the largest product is 150 x 150 = 22500.
  draw_test::BootHeadless();
  const vga::ScreenPage narrow = vga::AllocatePage();
  const vga::ScreenPage wide = vga::AllocatePage();
  scenes::FillTriangle(10, 20, 160, 45, 37, 170, 3, narrow);
  scenes::FillTriangleWide(10, 20, 160, 45, 37, 170, 3, wide);
  EXPECT_EQ(draw_test::PageCopy(narrow), draw_test::PageCopy(wide));
}

TEST(FillTriangle, WrapsSixteenBitProductsWhereTheWideFillerDoesNot) {
  // Long edge (0, 4) to (300, 190): at row 190 the product 300 x 186 = 55800
  // wraps in 16 bits; the wide filler keeps the exact edge.
  draw_test::BootHeadless();
  const vga::ScreenPage narrow = vga::AllocatePage();
  const vga::ScreenPage wide = vga::AllocatePage();
  scenes::FillTriangle(0, 4, 300, 190, 0, 190, 3, narrow);
  scenes::FillTriangleWide(0, 4, 300, 190, 0, 190, 3, wide);
  EXPECT_EQ(RowSpan(wide, 190).right, 300);
  // 300 x 96 = 28800 still fits in 16 bits, and 28800 / 186 gives column 154 in both fillers.
  EXPECT_EQ(RowSpan(wide, 100).right, 300 * 96 / 186);
  // The first product past 32767 is 300 x 110 = 33000, at row 114, so the pictures part well above
  // row 190.
  EXPECT_NE(draw_test::PageCopy(narrow), draw_test::PageCopy(wide));
  // Where the product still fits, both agree.
  EXPECT_EQ(RowSpan(narrow, 100).right, RowSpan(wide, 100).right);
}

// The filler's rows as the design states them, a division per row in the
// filler's own word width, for comparing with what the filler draws.
template <typename Word>
std::vector<uint8_t> ReferenceFill(std::array<std::array<int16_t, 2>, 3> p) {
  std::sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a[1] < b[1]; });
  const auto [top, middle, bottom] = p;
  // The column of an edge at `row` rows below its start. The two ends must lie on different rows,
  // since their distance is the divisor.
  const auto edge = [](std::array<int16_t, 2> from, std::array<int16_t, 2> to, int row) {
    // The multiplication is done in 64 bits and then cut to Word, so the wrap is explicit and no
    // signed overflow occurs. With int16_t, 300 x 186 = 55800 becomes -9736, and the division by
    // 186 then gives -52.
    const Word product = Word(int64_t(Word(to[0] - from[0])) * Word(row));
    return int64_t(from[0]) + int64_t(product) / int64_t(Word(to[1] - from[1]));
  };
  std::vector<uint8_t> page(vga::kPageBytes, 0);
  for (int y = top[1]; y <= bottom[1] && y <= 196; ++y) {
    const int64_t xa = edge(top, bottom, y - top[1]);
    // The short side changes edge at the middle vertex. When middle and bottom share a row there
    // is no lower edge to divide by, so the middle vertex's own column closes the span.
    const int64_t xb = y < middle[1] ? edge(top, middle, y - top[1])
                       : bottom[1] == middle[1] ? middle[0]
                                                : edge(middle, bottom, y - middle[1]);
    int64_t left = std::min(xa, xb), right = std::max(xa, xb);
    // Tests the exact span against the window. The row limits also keep the page index valid, as y
    // may start far above the screen.
    if (!(right > 0 && left < 319 && y > 3 && y < 196)) continue;
    left = std::max<int64_t>(left, 0);
    right = std::min<int64_t>(right, 319);
    for (int64_t x = left; x <= right; ++x) page[size_t(y * 320 + x)] = 7;
  }
  return page;
}

TEST(FillTriangle, BothWidthsDrawExactlyTheRowsOfTheirDivisionsForThousandsOfTriangles) {
  draw_test::BootHeadless();
  const vga::ScreenPage page = vga::AllocatePage();
  // A fixed seed gives the same triangles on every run, so the number in a failure message
  // identifies the shape.
  uint32_t seed = 12345;
  const auto random = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    // Drops the low eight bits, which repeat quickly in a generator of this kind. The + 1 makes
    // both ends possible: -100 to 420 is 521 values.
    return int16_t(lo + int((seed >> 8) % uint32_t(hi - lo + 1)));
  };
  for (int n = 0; n < 3000; ++n) {
    // Small faces, screen-sized ones and a few far larger than the 16-bit range holds.
    const int reach = n % 3 == 0 ? 40 : n % 3 == 1 ? 400 : 3000;
    std::array<std::array<int16_t, 2>, 3> p;
    const int16_t cx = random(-100, 420), cy = random(-100, 300);
    // Braces evaluate left to right, so x takes its random number before y and the sequence does
    // not depend on the compiler. Coordinates stay within -3100 to 3420, so the casts lose
    // nothing.
    for (auto& v : p) v = {int16_t(cx + random(-reach, reach)), int16_t(cy + random(-reach, reach))};
    // The reference would also divide by zero here, its long edge having no height.
    if (p[0][1] == p[1][1] && p[1][1] == p[2][1]) continue;   // one row: left open by the design
    vga::ClearPage(page);
    scenes::FillTriangle(p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], 7, page);
    ASSERT_EQ(draw_test::PageCopy(page), ReferenceFill<int16_t>(p)) << "narrow, triangle " << n;
    vga::ClearPage(page);
    scenes::FillTriangleWide(p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], 7, page);
    ASSERT_EQ(draw_test::PageCopy(page), ReferenceFill<int32_t>(p)) << "wide, triangle " << n;
  }
}

TEST(PutPixel, StoresAtRowTimes320PlusColumn) {
  draw_test::BootHeadless();
  const vga::ScreenPage page = vga::AllocatePage();
  scenes::PutPixel(319, 199, 63, page);
  scenes::PutPixel(0, 0, 1, page);
  // 199 x 320 + 319 = 63999, the last byte of the visible screen.
  EXPECT_EQ(vga::PagePixels(page)[63999], 63);
  EXPECT_EQ(vga::PagePixels(page)[0], 1);
  EXPECT_EQ(draw_test::CountSet(page), 2);
}

struct SortCase {
  std::vector<int16_t> keys;
  std::vector<int16_t> sortedKeys;
  std::vector<uint16_t> order;   // the face order after sorting (before: 0, 1, 2, ...)
};

class SortByDepthOrders : public testing::TestWithParam<SortCase> {};

TEST_P(SortByDepthOrders, LeavesEqualKeysInTheExchangeOrder) {
  // A copy, because the sort works in place and the parameter is const.
  SortCase c = GetParam();
  std::vector<uint16_t> order(c.keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = uint16_t(i);
  // The upper bound is inclusive, hence the - 1.
  scenes::SortByDepth(c.keys.data(), order.data(), 0, int(c.keys.size()) - 1);
  EXPECT_EQ(c.keys, c.sortedKeys);
  EXPECT_EQ(order, c.order);
}

// The order of equal keys is part of the contract. Three 7s come out reversed, as 2, 1, 0, and the
// two 2s as 3, 1, yet the two 5s keep 0 before 2. A stable sort would fail these cases, and so
// would one that simply reversed ties.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortByDepthOrders,
    testing::Values(SortCase{{5, 3, 5, 1}, {1, 3, 5, 5}, {3, 1, 0, 2}},
                    SortCase{{4, 2, 9, 2, 7}, {2, 2, 4, 7, 9}, {3, 1, 0, 4, 2}},
                    SortCase{{7, 7, 7}, {7, 7, 7}, {2, 1, 0}},
                    SortCase{{-3}, {-3}, {0}}),
    [](const testing::TestParamInfo<SortCase>& sort) {
      // Test names allow only letters, digits and underscores, so a key such as -3 goes through
      // SignedName.
      std::string name = "Keys";
      for (size_t i = 0; i < sort.param.keys.size(); ++i) {
        if (i > 0) name += '_';
        name += support::SignedName(sort.param.keys[i]);
      }
      return name;
    });

// The keys are out of order on purpose, so any exchange would show. The calls cover a range of one
// element and one whose end lies below its start.
TEST(SortByDepth, LeavesBothArraysAloneWhenHiIsNotAboveLo) {
  std::array<int16_t, 3> keys{9, 1, 5};
  std::array<uint16_t, 3> order{0, 1, 2};
  scenes::SortByDepth(keys.data(), order.data(), 2, 2);
  scenes::SortByDepth(keys.data(), order.data(), 2, 0);
  EXPECT_EQ(keys, (std::array<int16_t, 3>{9, 1, 5}));
  EXPECT_EQ(order, (std::array<uint16_t, 3>{0, 1, 2}));
}

TEST(SortByDepth, SortsAFaceSizedRangeAndKeepsOrderAttached) {
  std::vector<int16_t> keys(2000);
  std::vector<uint16_t> order(2000);
  for (int i = 0; i < 2000; ++i) {
    // Spreads the keys over -300 to 312. They repeat every 613 faces, so each key occurs three or
    // four times and the sort meets many ties.
    keys[size_t(i)] = int16_t((i * 7919) % 613 - 300);
    order[size_t(i)] = uint16_t(i);
  }
  const std::vector<int16_t> original = keys;
  scenes::SortByDepth(keys.data(), order.data(), 0, 1999);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // Each order entry still names a face by its old index, so looking up that face's original key
  // must give the key now in the same place.
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(original[order[size_t(i)]], keys[size_t(i)]);
}

}  // namespace
