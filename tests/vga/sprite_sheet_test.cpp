// The embedded sprite sheet: its values, its layout against the sheet maker's
// table (every cut the scenes take holds whole captions and nothing else),
// and its way onto the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "data/sprite_layout.h"
#include "data/sprite_sheet_pixels.h"
#include "support/page_machine.h"
#include "vga/sprite_sheet.h"

namespace {

// Checks the sheet's pixels against the tables of caption boxes and scene cuts, then the copy into
// display memory. The layout is tested in both directions: boxes must hold letter pixels, and
// pixels that are not background must lie in a box. That lets the cut test name the caption behind
// any pixel a scene would show.
uint8_t SheetPixel(int x, int y) { return data::SpriteSheet[y * vga::kSpriteSheetWidth + x]; }

// The right and bottom edges are exclusive: x 10 with width 5 holds columns 10 to 14.
bool Inside(const data::Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Edges that coincide still count as contained.
bool Contains(const data::Rect& outer, const data::Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// The caption whose box holds (x, y), or nullptr.
const data::Caption* CaptionAt(int x, int y) {
  // The first match is the only one as long as no boxes overlap, which the caption box test
  // checks.
  for (const data::Caption& c : data::kCaptions)
    if (Inside(c.box, x, y)) return &c;
  return nullptr;
}

TEST(SpriteSheet, UsesOnlyTheFiveLetterValuesAndBackground) {
  const std::set<int> allowed{0, 3, 5, 11, 13, 16};
  std::set<int> used;
  for (uint8_t v : data::SpriteSheet) used.insert(v);
  for (int v : used) EXPECT_TRUE(allowed.count(v)) << "value " << v;
  // Equality also fails when an allowed value never occurs; the loop before it names any value
  // that is not allowed.
  EXPECT_EQ(used, allowed);
}

TEST(SpriteSheet, EveryPixelBelongsToOneCaptionBoxAndEveryCaptionHasPixels) {
  for (size_t i = 0; i < std::size(data::kCaptions); ++i) {
    const data::Caption& a = data::kCaptions[i];
    EXPECT_TRUE(Contains({0, 0, vga::kSpriteSheetWidth, vga::kSpriteSheetHeight}, a.box)) << a.id;
    for (size_t j = i + 1; j < std::size(data::kCaptions); ++j) {
      const data::Caption& b = data::kCaptions[j];
      // One box must end at or before the other's start on at least one axis, so boxes that touch
      // are still apart.
      const bool apart = a.box.x + a.box.w <= b.box.x || b.box.x + b.box.w <= a.box.x ||
                         a.box.y + a.box.h <= b.box.y || b.box.y + b.box.h <= a.box.y;
      EXPECT_TRUE(apart) << a.id << " and " << b.id << " overlap";
    }
    int ink = 0;
    for (int y = a.box.y; y < a.box.y + a.box.h; ++y)
      for (int x = a.box.x; x < a.box.x + a.box.w; ++x) ink += SheetPixel(x, y) == 16;
    EXPECT_GT(ink, 20) << a.id << " has no letter bodies";
  }
  for (int y = 0; y < vga::kSpriteSheetHeight; ++y) {
    for (int x = 0; x < vga::kSpriteSheetWidth; ++x) {
      if (SheetPixel(x, y) != 0) {
        ASSERT_NE(CaptionAt(x, y), nullptr) << "stray pixel at " << x << ", " << y;
      }
    }
  }
}

TEST(SpriteSheet, EveryCutHoldsItsCaptionsWholeAndNoOtherPixel) {
  for (const data::Cut& cut : data::kCuts) {
    std::set<std::string_view> shown;
    for (std::string_view id : cut.shows)
      if (!id.empty()) shown.insert(id);
    // A caption the cut does not list may have its box reach into the cut, as long as none of its
    // pixels do; the pixel loop below decides that.
    for (const data::Caption& c : data::kCaptions) {
      if (shown.count(c.id)) {
        EXPECT_TRUE(Contains(cut.rect, c.box)) << cut.user << " cuts through " << c.id;
      }
    }
    for (int y = cut.rect.y; y < cut.rect.y + cut.rect.h; ++y) {
      for (int x = cut.rect.x; x < cut.rect.x + cut.rect.w; ++x) {
        if (SheetPixel(x, y) == 0) continue;
        const data::Caption* c = CaptionAt(x, y);
        ASSERT_TRUE(c != nullptr && shown.count(c->id))
            << cut.user << " shows a pixel of " << (c ? c->id : "nothing") << " at " << x << ", " << y;
      }
    }
  }
}

TEST(ShowSpriteSheet, WritesRows0To178OfDisplayMemoryOnly) {
  draw_test::BootHeadless();
  uint8_t* screen = vga::PagePixels(vga::VgaSegment);
  // 0xEE is not one of the sheet's values, so untouched bytes stand out. It also shows that
  // background zeros are written over the screen, not skipped.
  std::memset(screen, 0xEE, vga::kPageBytes);
  vga::ShowSpriteSheet();
  EXPECT_EQ(std::memcmp(screen, data::SpriteSheet, vga::kSpriteSheetBytes), 0);
  for (uint32_t i = vga::kSpriteSheetBytes; i < vga::kPageBytes; ++i) ASSERT_EQ(screen[i], 0xEE) << i;
}

}  // namespace
