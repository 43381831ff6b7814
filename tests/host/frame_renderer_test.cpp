// The picture drawn from what the VGA showed: text cells with the font and
// the attribute colours through the DAC, the ninth dot, blinking, the cursor,
// and mode 13h through the DAC.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/view/frame_renderer.h"

namespace host {
namespace {

using Rgb = std::array<uint8_t, 3>;

Rgb PixelAt(const Image& image, int x, int y) {
  const uint8_t* p = &image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3];
  return {p[0], p[1], p[2]};
}

void SetDac(pc::VgaFrame& frame, int index, uint8_t r, uint8_t g, uint8_t b) {
  frame.dac[size_t(index) * 3] = r;
  frame.dac[size_t(index) * 3 + 1] = g;
  frame.dac[size_t(index) * 3 + 2] = b;
}

void SetCell(pc::VgaFrame& frame, int row, int column, uint8_t character, uint8_t attribute) {
  frame.text[size_t(row * 80 + column) * 2] = character;
  frame.text[size_t(row * 80 + column) * 2 + 1] = attribute;
}

// A cell as art: '#' for the foreground colour, '.' for the background, '?' otherwise.
std::string CellArt(const Image& image, int row, int column, Rgb fg, Rgb bg, int width = 9) {
  std::string art;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb p = PixelAt(image, column * width + x, row * 16 + y);
      art += p == fg ? '#' : p == bg ? '.' : '?';
    }
    art += '\n';
  }
  return art;
}

class TextFrame : public testing::Test {
 protected:
  void SetUp() override {
    frame = std::make_unique<pc::VgaFrame>();
    frame->mode = 3;
    SetDac(*frame, 1, 0, 0, 42);     // blue
    SetDac(*frame, 7, 42, 42, 42);   // light grey
    SetDac(*frame, 20, 42, 21, 0);   // brown: colour 6 shows DAC entry 20
    SetDac(*frame, 62, 63, 63, 21);  // yellow: colour 14 shows DAC entry 62
    SetDac(*frame, 63, 63, 63, 63);  // white
    frame->cursorStart = 0x20;       // no cursor unless a test wants one
  }
  std::unique_ptr<pc::VgaFrame> frame;
  const Rgb blue{0, 0, 170}, grey{170, 170, 170}, brown{170, 85, 0}, yellow{255, 255, 85},
      white{255, 255, 255}, black{0, 0, 0};
};

TEST_F(TextFrame, DrawsACharacterInItsColoursWithABlankNinthDot) {
  SetCell(*frame, 2, 5, 'A', 0x1E);   // yellow on blue
  const Image image = RenderFrame(*frame);
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 400);
  EXPECT_EQ(CellArt(image, 2, 5, yellow, blue),
            ".........\n"
            ".........\n"
            ".#####...\n"
            "##...##..\n"
            "##...##..\n"
            "##...##..\n"
            "##...##..\n"
            "#######..\n"
            "##...##..\n"
            "##...##..\n"
            "##...##..\n"
            "##...##..\n"
            ".........\n"
            ".........\n"
            ".........\n"
            ".........\n");
  EXPECT_EQ(PixelAt(image, 0, 0), black) << "an empty cell is black on black";
}

TEST_F(TextFrame, LineDrawingCharactersFillTheNinthDotAndOthersDoNot) {
  SetCell(*frame, 0, 0, 0xC4, 0x07);   // ─ continues into the ninth dot
  SetCell(*frame, 0, 1, 0xB3, 0x07);   // │ lies outside C0h..DFh: it does not
  const Image image = RenderFrame(*frame);
  const std::string horizontal = CellArt(image, 0, 0, grey, black);
  const std::string vertical = CellArt(image, 0, 1, grey, black);
  for (int line = 0; line < 16; ++line) {
    EXPECT_EQ(horizontal[size_t(line) * 10 + 8], horizontal[size_t(line) * 10 + 7]) << line;
    EXPECT_EQ(vertical[size_t(line) * 10 + 8], '.') << line;
  }
  EXPECT_NE(horizontal.find("#########"), std::string::npos);

  const Image narrow = RenderFrame(*frame, kNarrowCell);
  EXPECT_EQ(narrow.width, 640);
  EXPECT_EQ(CellArt(narrow, 0, 0, grey, black, 8).find("#########"), std::string::npos);
}

TEST_F(TextFrame, AttributeColoursGoThroughTheAttributePaletteAndBlink) {
  SetCell(*frame, 0, 0, 0xDB, 0x06);   // full block in colour 6: DAC entry 20
  SetCell(*frame, 0, 1, 0xDB, 0x8F);   // blinking white on black
  SetCell(*frame, 0, 2, ' ', 0x90);    // blink bit with blue background: background stays
  frame->number = 0;
  Image image = RenderFrame(*frame);
  EXPECT_EQ(PixelAt(image, 4, 8), brown);
  EXPECT_EQ(PixelAt(image, 9 + 4, 8), white);
  EXPECT_EQ(PixelAt(image, 18 + 4, 8), blue);
  frame->number = 16;   // the second half of the 32-refresh blink period
  image = RenderFrame(*frame);
  EXPECT_EQ(PixelAt(image, 4, 8), brown) << "only blinking cells blink";
  EXPECT_EQ(PixelAt(image, 9 + 4, 8), black);
  EXPECT_EQ(PixelAt(image, 18 + 4, 8), blue);
  frame->number = 32;
  EXPECT_EQ(PixelAt(RenderFrame(*frame), 9 + 4, 8), white);
}

TEST_F(TextFrame, CursorBlinksOnItsLinesAndHidesWithBitFive) {
  SetCell(*frame, 3, 7, ' ', 0x1E);
  frame->cursorRow = 3;
  frame->cursorColumn = 7;
  frame->cursorStart = 6;   // the BIOS's underline, in 8-line form
  frame->cursorEnd = 7;
  frame->number = 0;
  Image image = RenderFrame(*frame);
  const std::string art = CellArt(image, 3, 7, yellow, blue);
  std::string blankLines;
  for (int line = 0; line < 13; ++line) blankLines += ".........\n";
  EXPECT_EQ(art.substr(0, 13 * 10), blankLines);
  EXPECT_EQ(art.substr(13 * 10, 20), "#########\n#########\n") << "lines 13 and 14";
  EXPECT_EQ(art.substr(15 * 10), ".........\n");
  frame->number = 8;   // the dark half of the 16-refresh cursor period
  EXPECT_EQ(CellArt(RenderFrame(*frame), 3, 7, yellow, blue).find('#'), std::string::npos);
  frame->number = 0;
  frame->cursorStart = 0x26;
  EXPECT_EQ(CellArt(RenderFrame(*frame), 3, 7, yellow, blue).find('#'), std::string::npos);
}

TEST(GraphicsFrame, PixelsGoThroughTheDacWidenedToEightBits) {
  auto frame = std::make_unique<pc::VgaFrame>();
  frame->mode = 0x13;
  SetDac(*frame, 5, 63, 32, 1);
  SetDac(*frame, 200, 0, 63, 16);
  frame->graphics[0] = 5;
  frame->graphics[199 * 320 + 319] = 200;
  const Image image = RenderFrame(*frame);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{255, 130, 4}));
  EXPECT_EQ(PixelAt(image, 319, 199), (Rgb{0, 255, 65}));
  EXPECT_EQ(PixelAt(image, 1, 0), (Rgb{0, 0, 0}));

  Image doubled;
  RenderFixedSize(*frame, doubled);
  ASSERT_EQ(doubled.width, 640);
  ASSERT_EQ(doubled.height, 400);
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
    EXPECT_EQ(PixelAt(doubled, x, y), (Rgb{255, 130, 4}));
  }
  EXPECT_EQ(PixelAt(doubled, 639, 399), (Rgb{0, 255, 65}));
  EXPECT_EQ(PixelAt(doubled, 2, 0), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// The window skips drawing a frame that looks the same as the one it shows:
// that must hold exactly when the two frames render to the same pixels.
TEST(SamePicture, HoldsExactlyWhenTheRenderedPixelsAgree) {
  auto blinking = std::make_unique<pc::VgaFrame>();
  blinking->text[0] = 'A';
  blinking->text[1] = 0x87;   // blinking light grey
  blinking->text[3] = 0x07;   // the next cell shows its character too
  blinking->dac[7 * 3] = 42;
  blinking->cursorStart = 6;
  // The setup screen's kind: the cursor hidden and nothing blinking, so
  // neither blink phase shows.
  auto still = std::make_unique<pc::VgaFrame>(*blinking);
  still->text[1] = 0x07;
  still->cursorStart = 0x26;
  struct Case {
    const char* what;
    void (*change)(pc::VgaFrame&);
  };
  const Case cases[] = {
      {"nothing", [](pc::VgaFrame&) {}},
      {"a later refresh in the same blink phases", [](pc::VgaFrame& f) { f.number += 3; }},
      {"the cursor's blink phase", [](pc::VgaFrame& f) { f.number += 8; }},
      {"the characters' blink phase", [](pc::VgaFrame& f) { f.number += 16; }},
      {"a character", [](pc::VgaFrame& f) { f.text[2] = 'B'; }},
      {"a colour", [](pc::VgaFrame& f) { f.dac[7 * 3] = 43; }},
      {"the cursor's place", [](pc::VgaFrame& f) { f.cursorColumn = 5; }},
      {"the cursor shown or hidden", [](pc::VgaFrame& f) { f.cursorStart ^= 0x20; }},
      {"the mode", [](pc::VgaFrame& f) { f.mode = 0x13; }},
  };
  for (const pc::VgaFrame* base : {blinking.get(), still.get()}) {
    for (const Case& c : cases) {
      auto other = std::make_unique<pc::VgaFrame>(*base);
      c.change(*other);
      const bool samePixels = RenderFrame(*base).rgb == RenderFrame(*other).rgb;
      EXPECT_EQ(SamePicture(*base, *other), samePixels) << c.what << (base == still.get() ? ", still" : "");
    }
  }
  EXPECT_TRUE(SamePicture(*still, [&] {
    pc::VgaFrame later = *still;
    later.number += 24;   // both phases turned
    return later;
  }()));
  // In mode 13h only the graphics and the colours count.
  auto a = std::make_unique<pc::VgaFrame>(*blinking);
  a->mode = 0x13;
  auto b = std::make_unique<pc::VgaFrame>(*a);
  b->text[0] = 'Z';
  b->number += 16;
  EXPECT_TRUE(SamePicture(*a, *b));
  b->graphics[100] = 1;
  EXPECT_FALSE(SamePicture(*a, *b));
}

}  // namespace
}  // namespace host
