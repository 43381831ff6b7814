// VGA frames as RGB pixels: text with the embedded font, graphics through the DAC.
#include "host/view/frame_renderer.h"

#include <algorithm>
#include <array>

#include "host/view/font.h"

namespace host {
namespace {

Rgb DacColour(const pc::VgaFrame& frame, uint8_t index) {
  const uint8_t* entry = &frame.dac[size_t(index) * 3];
  return {WidenDac(entry[0] & 63), WidenDac(entry[1] & 63), WidenDac(entry[2] & 63)};
}

// The cursor's scan lines in a 16-line cell. The BIOS keeps cursor shapes in
// the 8-line form of the colour adapter (6..7 is the underline); the VGA
// shows such a shape on lines twice as far down, as its BIOS would program
// it. A start below the end shows no cursor.
bool CursorLines(const pc::VgaFrame& frame, int& first, int& last) {
  int start = frame.cursorStart & 0x1F, end = frame.cursorEnd & 0x1F;
  if (start > end) return false;
  if (end < 8) {
    start = start * 2 + 1;
    end = end * 2;
    if (start > end) start = end;
  }
  first = std::min(start, kGlyphHeight - 1);
  last = std::min(end, kGlyphHeight - 1);
  return true;
}

void RenderText(const pc::VgaFrame& frame, int cellWidth, Image& image) {
  const size_t width = size_t(kTextColumns * cellWidth);
  image.width = int(width);
  image.height = kTextRows * kGlyphHeight;
  image.rgb.resize(width * size_t(image.height) * 3);
  uint8_t* const pixels = image.rgb.data();
  std::array<Rgb, 16> colours;
  for (int c = 0; c < 16; ++c) colours[size_t(c)] = DacColour(frame, pc::kTextColourDacIndex[size_t(c)]);
  const bool blinkShown = BlinkShown(frame.number);
  int cursorFirst = 0, cursorLast = -1;
  const bool cursor = frame.CursorVisible() && CursorShown(frame.number) &&
                      CursorLines(frame, cursorFirst, cursorLast);

  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const size_t cell = size_t(row * kTextColumns + column) * 2;
      const uint8_t character = frame.text[cell];
      const uint8_t attribute = frame.text[cell + 1];
      const Rgb background = colours[(attribute >> 4) & 7];
      const bool hidden = (attribute & 0x80) && !blinkShown;
      const Rgb foreground = hidden ? background : colours[attribute & 15];
      const bool cursorHere = cursor && row == frame.cursorRow && column == frame.cursorColumn;
      // Line-drawing characters continue into the ninth dot, so boxes join.
      const bool extendsRight = character >= 0xC0 && character <= 0xDF;
      const Glyph& glyph = kFont[character];
      for (int line = 0; line < kGlyphHeight; ++line) {
        uint16_t bits = uint16_t(glyph[size_t(line)] << 8);
        if (cellWidth > kGlyphWidth && extendsRight && (bits & 0x100)) bits |= 0x80;
        const bool cursorLine = cursorHere && line >= cursorFirst && line <= cursorLast;
        const Rgb& ink = cursorLine ? colours[attribute & 15] : foreground;
        if (cursorLine) bits = 0xFFFF;
        uint8_t* out =
            pixels + (size_t(row * kGlyphHeight + line) * width + size_t(column * cellWidth)) * 3;
        for (int dot = 0; dot < cellWidth; ++dot, out += 3) {
          const Rgb colour = (bits & (0x8000 >> dot)) ? ink : background;
          out[0] = colour[0];
          out[1] = colour[1];
          out[2] = colour[2];
        }
      }
    }
  }
}

void RenderGraphics(const pc::VgaFrame& frame, int scale, Image& image) {
  constexpr int kWidth = 320, kHeight = 200;
  const int width = kWidth * scale, height = kHeight * scale;
  image.width = width;
  image.height = height;
  image.rgb.resize(size_t(width) * size_t(height) * 3);
  const std::array<Rgb, 256> colours = DacColours(frame);
  uint8_t* out = image.rgb.data();
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = &frame.graphics[size_t(y / scale) * kWidth];
    for (int x = 0; x < kWidth; ++x) {
      const Rgb colour = colours[source[x]];
      for (int repeat = 0; repeat < scale; ++repeat, out += 3) {
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
      }
    }
  }
}

}  // namespace

std::array<Rgb, 256> DacColours(const pc::VgaFrame& frame) {
  std::array<Rgb, 256> colours;
  for (int i = 0; i < 256; ++i) colours[size_t(i)] = DacColour(frame, uint8_t(i));
  return colours;
}

bool SamePicture(const pc::VgaFrame& a, const pc::VgaFrame& b) {
  if (a.mode != b.mode || a.dac != b.dac) return false;
  if (a.mode == 0x13) return a.graphics == b.graphics;
  if (a.text != b.text || a.CursorVisible() != b.CursorVisible()) return false;
  // A hidden cursor (the setup screen's) shows nowhere, in any phase of its
  // blink; nor does the characters' blink phase on a screen of no blinking cells.
  if (a.CursorVisible() &&
      (a.cursorRow != b.cursorRow || a.cursorColumn != b.cursorColumn || a.cursorStart != b.cursorStart ||
       a.cursorEnd != b.cursorEnd || CursorShown(a.number) != CursorShown(b.number))) {
    return false;
  }
  if (BlinkShown(a.number) != BlinkShown(b.number)) {
    for (size_t cell = 1; cell < a.text.size(); cell += 2) {
      if (a.text[cell] & 0x80) return false;
    }
  }
  return true;
}

void RenderFrame(const pc::VgaFrame& frame, int cellWidth, Image& image) {
  if (frame.mode == 0x13) {
    RenderGraphics(frame, 1, image);
  } else {
    RenderText(frame, cellWidth, image);
  }
}

Image RenderFrame(const pc::VgaFrame& frame, int cellWidth) {
  Image image;
  RenderFrame(frame, cellWidth, image);
  return image;
}

void RenderFixedSize(const pc::VgaFrame& frame, Image& image) {
  if (frame.mode == 0x13) {
    RenderGraphics(frame, 2, image);
  } else {
    RenderText(frame, kNarrowCell, image);
  }
}

}  // namespace host
