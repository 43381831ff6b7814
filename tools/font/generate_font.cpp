// Writes the text screen's embedded font: the 256 characters of code page 437
// as 8 x 16 bitmaps, taken from a 16-pixel-high PCF font with Unicode
// encoding (Terminus Font, from Debian's xfonts-terminus).
//
//   generate_font FONT.pcf.gz OUTPUT.cpp
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/cp437.h"

namespace {

constexpr int kCellHeight = 16;

std::vector<uint8_t> ReadGzip(const char* path) {
  gzFile file = gzopen(path, "rb");
  if (!file) throw std::runtime_error(std::string("cannot open ") + path);
  std::vector<uint8_t> data;
  uint8_t buffer[65536];
  int got;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + got);
  gzclose(file);
  if (got < 0) throw std::runtime_error(std::string("cannot read ") + path);
  return data;
}

// The parts of the PCF format a bitmap console font needs.
class PcfFont {
 public:
  explicit PcfFont(std::vector<uint8_t> data) : data_(std::move(data)) {
    if (data_.size() < 8 || data_[0] != 1 || data_[1] != 'f' || data_[2] != 'c' || data_[3] != 'p') {
      throw std::runtime_error("not a PCF font");
    }
    const uint32_t tables = Le32(4);
    for (uint32_t i = 0; i < tables; ++i) {
      const size_t at = 8 + 16 * size_t(i);
      Table t{Le32(at), Le32(at + 4), Le32(at + 8), Le32(at + 12)};
      if (t.offset >= data_.size()) throw std::runtime_error("PCF table outside the file");
      tables_.push_back(t);
    }
    ReadAccelerators();
    ReadMetrics();
    ReadBitmaps();
    ReadEncodings();
  }

  // The glyph for a code point as 16 rows, leftmost pixel in bit 7.
  std::array<uint8_t, kCellHeight> Glyph(char32_t codePoint) const {
    const int index = GlyphIndex(codePoint);
    if (index < 0) throw std::runtime_error("the font has no glyph for U+" + Hex(codePoint));
    const Metrics& m = metrics_.at(size_t(index));
    if (m.right - m.left > 8 || m.left < 0 || m.right > 8) {
      throw std::runtime_error("glyph U+" + Hex(codePoint) + " is wider than 8 pixels");
    }
    std::array<uint8_t, kCellHeight> rows{};
    const int height = m.ascent + m.descent;
    const int rowBytes = RowBytes(m.right - m.left);
    for (int r = 0; r < height; ++r) {
      const int cellRow = ascent_ - m.ascent + r;
      if (cellRow < 0 || cellRow >= kCellHeight) continue;
      uint8_t bits = data_.at(bitmapData_ + bitmapOffsets_.at(size_t(index)) + size_t(r * rowBytes));
      if (!msBitFirst_) bits = Reverse(bits);
      rows[size_t(cellRow)] = uint8_t(bits >> m.left);
    }
    return rows;
  }

 private:
  struct Table {
    uint32_t type, format, size, offset;
  };
  struct Metrics {
    int left, right, width, ascent, descent;
  };
  static constexpr uint32_t kAccelerators = 2, kMetrics = 4, kBitmaps = 8, kEncodings = 32,
                            kBdfAccelerators = 256;

  static std::string Hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", unsigned(c));
    return text;
  }
  static uint8_t Reverse(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = uint8_t(r | (((b >> i) & 1) << (7 - i)));
    return r;
  }

  uint32_t Le32(size_t at) const {
    return uint32_t(data_.at(at)) | uint32_t(data_.at(at + 1)) << 8 | uint32_t(data_.at(at + 2)) << 16 |
           uint32_t(data_.at(at + 3)) << 24;
  }
  // Inside a table, numbers follow the table's byte order.
  uint32_t U32(size_t at, uint32_t format) const {
    if (!(format & 4)) return Le32(at);
    return uint32_t(data_.at(at)) << 24 | uint32_t(data_.at(at + 1)) << 16 |
           uint32_t(data_.at(at + 2)) << 8 | uint32_t(data_.at(at + 3));
  }
  int16_t S16(size_t at, uint32_t format) const {
    const uint16_t v = (format & 4) ? uint16_t(data_.at(at) << 8 | data_.at(at + 1))
                                    : uint16_t(data_.at(at) | data_.at(at + 1) << 8);
    return int16_t(v);
  }
  const Table& Find(uint32_t type) const {
    for (const Table& t : tables_) {
      if (t.type == type) return t;
    }
    throw std::runtime_error("PCF font lacks table " + std::to_string(type));
  }
  bool Has(uint32_t type) const {
    for (const Table& t : tables_) {
      if (t.type == type) return true;
    }
    return false;
  }
  int RowBytes(int width) const {
    const int pad = 1 << padShift_;
    return ((width + 7) / 8 + pad - 1) / pad * pad;
  }

  void ReadAccelerators() {
    const Table& t = Find(Has(kBdfAccelerators) ? kBdfAccelerators : kAccelerators);
    const uint32_t format = Le32(t.offset);
    ascent_ = int(int32_t(U32(t.offset + 4 + 8, format)));
    const int descent = int(int32_t(U32(t.offset + 4 + 12, format)));
    if (ascent_ + descent != kCellHeight) {
      throw std::runtime_error("the font is " + std::to_string(ascent_ + descent) +
                               " pixels high, not " + std::to_string(kCellHeight));
    }
  }
  void ReadMetrics() {
    const Table& t = Find(kMetrics);
    const uint32_t format = Le32(t.offset);
    if (format & 0x100) {
      const int count = S16(t.offset + 4, format);
      for (int i = 0; i < count; ++i) {
        const size_t at = t.offset + 6 + 5 * size_t(i);
        auto b = [&](size_t k) { return int(data_.at(at + k)) - 0x80; };
        metrics_.push_back({b(0), b(1), b(2), b(3), b(4)});
      }
    } else {
      const uint32_t count = U32(t.offset + 4, format);
      for (uint32_t i = 0; i < count; ++i) {
        const size_t at = t.offset + 8 + 12 * size_t(i);
        metrics_.push_back({S16(at, format), S16(at + 2, format), S16(at + 4, format),
                            S16(at + 6, format), S16(at + 8, format)});
      }
    }
  }
  void ReadBitmaps() {
    const Table& t = Find(kBitmaps);
    const uint32_t format = Le32(t.offset);
    padShift_ = int(format & 3);
    msBitFirst_ = (format & 8) != 0;
    const uint32_t count = U32(t.offset + 4, format);
    for (uint32_t i = 0; i < count; ++i) bitmapOffsets_.push_back(U32(t.offset + 8 + 4 * size_t(i), format));
    bitmapData_ = t.offset + 8 + 4 * size_t(count) + 16;
  }
  void ReadEncodings() {
    const Table& t = Find(kEncodings);
    encodingFormat_ = Le32(t.offset);
    minByte2_ = S16(t.offset + 4, encodingFormat_);
    maxByte2_ = S16(t.offset + 6, encodingFormat_);
    minByte1_ = S16(t.offset + 8, encodingFormat_);
    maxByte1_ = S16(t.offset + 10, encodingFormat_);
    encodingTable_ = t.offset + 14;
  }
  int GlyphIndex(char32_t c) const {
    const int byte1 = int(c >> 8), byte2 = int(c & 0xFF);
    if (c > 0xFFFF || byte1 < minByte1_ || byte1 > maxByte1_ || byte2 < minByte2_ || byte2 > maxByte2_) {
      return -1;
    }
    const int slot = (byte1 - minByte1_) * (maxByte2_ - minByte2_ + 1) + (byte2 - minByte2_);
    const uint16_t index = uint16_t(S16(encodingTable_ + 2 * size_t(slot), encodingFormat_));
    return index == 0xFFFF ? -1 : int(index);
  }

  std::vector<uint8_t> data_;
  std::vector<Table> tables_;
  int ascent_ = 0;
  std::vector<Metrics> metrics_;
  int padShift_ = 0;
  bool msBitFirst_ = true;
  std::vector<uint32_t> bitmapOffsets_;
  size_t bitmapData_ = 0;
  uint32_t encodingFormat_ = 0;
  int minByte2_ = 0, maxByte2_ = 0, minByte1_ = 0, maxByte1_ = 0;
  size_t encodingTable_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: generate_font FONT.pcf.gz OUTPUT.cpp\n");
    return 2;
  }
  try {
    const PcfFont font(ReadGzip(argv[1]));
    std::string out =
        "// Generated by tools/font/generate_font from Terminus Font (Copyright (c) 2010-2014\n"
        "// Dimitar Toshkov Zhekov, SIL Open Font License 1.1, see tools/font/OFL.txt).\n"
        "// Do not edit: `cmake --build BUILD --target regenerate-data` writes it again.\n"
        "#include \"host/view/font.h\"\n\nnamespace host {\n\n"
        "const std::array<Glyph, 256> kFont = {{\n";
    for (int c = 0; c < 256; ++c) {
      const auto rows = font.Glyph(pc::Cp437ToUnicode(uint8_t(c)));
      char line[160];
      int n = std::snprintf(line, sizeof line, "    {{");
      for (int r = 0; r < kCellHeight; ++r) {
        n += std::snprintf(line + n, sizeof line - size_t(n), "0x%02X%s", rows[size_t(r)],
                           r + 1 < kCellHeight ? ", " : "");
      }
      std::snprintf(line + n, sizeof line - size_t(n), "}},  // %02X\n", c);
      out += line;
    }
    out += "}};\n\n}  // namespace host\n";
    std::ofstream file(argv[2], std::ios::binary);
    file << out;
    if (!file.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "generate_font: %s\n", e.what());
    return 1;
  }
  return 0;
}
