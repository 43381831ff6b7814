// Makes the sprite sheet: renders every caption of the layout table with the
// bold display face through FreeType, fits it to its box, quantises the
// anti-aliased coverage to the sheet's five values and writes the committed
// data file (and, on request, a greyscale preview).
//
//   sprite-sheet-maker FONT OUTPUT.cpp [--preview PREVIEW.pgm]
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/sprite_layout.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 179;

// Coverage 0..255 to the sheet's values: 16 for the letter bodies, 13, 11,
// 5 and 3 for the edges from strongest to faintest, 0 for the background.
uint8_t Quantise(int coverage) {
  if (coverage >= 224) return 16;
  if (coverage >= 176) return 13;
  if (coverage >= 128) return 11;
  if (coverage >= 80) return 5;
  if (coverage >= 32) return 3;
  return 0;
}

// A caption rendered on its own, quantised, cropped to its pixels.
struct Ink {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
};

class Font {
 public:
  explicit Font(const std::string& path) {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0)
      throw std::runtime_error("cannot open the font " + path);
  }
  ~Font() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  Ink Render(std::string_view text, int pixelSize, int widthPercent) {
    const FT_UInt pixelWidth = FT_UInt(std::max(1, pixelSize * widthPercent / 100));
    if (FT_Set_Pixel_Sizes(face_, pixelWidth, FT_UInt(pixelSize)) != 0)
      throw std::runtime_error("the font has no size " + std::to_string(pixelSize));
    // Lay the glyphs out on a canvas with room around the baseline.
    const int canvasW = pixelSize * int(text.size() + 2), canvasH = pixelSize * 3;
    const int baseline = pixelSize * 2;
    std::vector<int> coverage(size_t(canvasW * canvasH), 0);
    long penX = pixelSize;   // 26.6 would drift; whole pixels keep runs repeatable
    FT_UInt previous = 0;
    for (char ch : text) {
      const FT_UInt glyph = FT_Get_Char_Index(face_, FT_ULong(static_cast<unsigned char>(ch)));
      if (glyph == 0 && ch != ' ') throw std::runtime_error(std::string("the font lacks '") + ch + "'");
      if (previous != 0 && FT_HAS_KERNING(face_)) {
        FT_Vector kerning;
        FT_Get_Kerning(face_, previous, glyph, FT_KERNING_DEFAULT, &kerning);
        penX += kerning.x >> 6;
      }
      if (FT_Load_Glyph(face_, glyph, FT_LOAD_RENDER) != 0)
        throw std::runtime_error(std::string("cannot render '") + ch + "'");
      const FT_GlyphSlot slot = face_->glyph;
      const FT_Bitmap& bitmap = slot->bitmap;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
          const int x = int(penX) + slot->bitmap_left + int(column);
          const int y = baseline - slot->bitmap_top + int(row);
          if (x < 0 || y < 0 || x >= canvasW || y >= canvasH) continue;
          int& c = coverage[size_t(y * canvasW + x)];
          c = std::min(255, c + bitmap.buffer[row * unsigned(bitmap.pitch) + column]);
        }
      }
      penX += slot->advance.x >> 6;
      previous = glyph;
    }
    return Crop(coverage, canvasW, canvasH);
  }

 private:
  static Ink Crop(const std::vector<int>& coverage, int w, int h) {
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (Quantise(coverage[size_t(y * w + x)]) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    Ink ink;
    if (right < 0) return ink;
    ink.w = right - left + 1;
    ink.h = bottom - top + 1;
    ink.pixels.resize(size_t(ink.w * ink.h));
    for (int y = 0; y < ink.h; ++y)
      for (int x = 0; x < ink.w; ++x)
        ink.pixels[size_t(y * ink.w + x)] = Quantise(coverage[size_t((top + y) * w + left + x)]);
    return ink;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// The largest size at which the caption fits its box.
int FittingSize(Font& font, const data::Caption& caption) {
  for (int size = caption.box.h * 2; size >= 6; --size) {
    const Ink ink = font.Render(caption.text, size, caption.widthPercent);
    if (ink.w <= caption.box.w && ink.h <= caption.box.h) return size;
  }
  throw std::runtime_error("\"" + std::string(caption.text) + "\" does not fit its box");
}

// Each caption's size: the largest that fits, and within a size group the
// smallest of the group's, so captions seen side by side match.
std::vector<int> CaptionSizes(Font& font) {
  std::vector<int> sizes;
  for (const data::Caption& caption : data::kCaptions) sizes.push_back(FittingSize(font, caption));
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (data::kCaptions[i].sizeGroup == 0) continue;
    for (size_t j = 0; j < sizes.size(); ++j) {
      if (data::kCaptions[j].sizeGroup == data::kCaptions[i].sizeGroup)
        sizes[i] = std::min(sizes[i], sizes[j]);
    }
  }
  return sizes;
}

// Left-aligned in the box, centred in its height.
void Place(const Ink& ink, const data::Rect& box, std::vector<uint8_t>& sheet) {
  const int top = box.y + (box.h - ink.h) / 2;
  for (int y = 0; y < ink.h; ++y)
    for (int x = 0; x < ink.w; ++x)
      sheet[size_t((top + y) * kWidth + box.x + x)] = ink.pixels[size_t(y * ink.w + x)];
}

std::string DataFile(const std::vector<uint8_t>& sheet) {
  std::ostringstream out;
  out << "// The sprite sheet: 320 x 179 pixels, row after row.\n"
         "// Generated by tools/sprites from its layout table and the font named in\n"
         "// tools/sprites/FONT-LICENSE (cmake --build <build> --target regenerate-data);\n"
         "// edit the layout, not this file.\n"
         "#include \"data/sprite_sheet_pixels.h\"\n\n"
         "namespace data {\n\n"
         "const uint8_t SpriteSheet[57280] = {\n";
  for (int y = 0; y < kHeight; ++y) {
    out << "    // row " << y << "\n";
    for (int x = 0; x < kWidth; x += 32) {
      out << "   ";
      for (int i = x; i < x + 32; ++i) out << ' ' << int(sheet[size_t(y * kWidth + i)]) << ',';
      out << '\n';
    }
  }
  out << "};\n\n}  // namespace data\n";
  return out.str();
}

void WritePreview(const std::vector<uint8_t>& sheet, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << kWidth << ' ' << kHeight << "\n255\n";
  for (uint8_t v : sheet) out.put(char(v * 15));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--preview")) {
    std::cerr << "usage: sprite-sheet-maker FONT OUTPUT.cpp [--preview PREVIEW.pgm]\n";
    return 2;
  }
  try {
    Font font(argv[1]);
    std::vector<uint8_t> sheet(size_t(kWidth * kHeight), 0);
    const std::vector<int> sizes = CaptionSizes(font);
    for (size_t i = 0; i < sizes.size(); ++i) {
      const data::Caption& caption = data::kCaptions[i];
      const Ink ink = font.Render(caption.text, sizes[i], caption.widthPercent);
      Place(ink, caption.box, sheet);
      std::cout << caption.id << ": " << ink.w << " x " << ink.h << " in " << caption.box.w << " x "
                << caption.box.h << "\n";
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << DataFile(sheet);
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    if (argc == 5) WritePreview(sheet, argv[4]);
  } catch (const std::exception& e) {
    std::cerr << "sprite-sheet-maker: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
