// The text screen as a file: characters in UTF-8, then attributes in hex.
#include "host/exports/text_shot.h"

#include "host/view/frame_renderer.h"
#include "pc/cp437.h"

namespace host {

// Reads frame.text as pairs of bytes, the character first and its attribute after it, so with 80
// columns row 1, column 2 lies at bytes 164 and 165. Attributes take a second pass to follow all
// the characters; 1Fh prints as 1F.
std::string FormatTextShot(const pc::VgaFrame& frame) {
  std::string out;
  for (int row = 0; row < kTextRows; ++row) {
    std::string characters;
    for (int column = 0; column < kTextColumns; ++column) {
      characters += char(frame.text[size_t(row * kTextColumns + column) * 2]);
    }
    out += pc::Cp437ToUtf8(characters) + "\n";
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const uint8_t attribute = frame.text[size_t(row * kTextColumns + column) * 2 + 1];
      out += kHex[attribute >> 4];
      out += kHex[attribute & 15];
    }
    out += "\n";
  }
  return out;
}

}  // namespace host
