// Decoder of the compact text-screen form. Kept free of the virtual PC so
// that the banner encoder can check its own output with it.
#include "intro/crunched_screen.h"

#include <cstddef>

namespace intro {

void DecodeCrunchedScreen(std::span<const uint8_t> data, std::span<uint8_t> destination) {
  uint8_t attribute = 0;
  size_t cell = 0;        // byte offset of the current cell
  size_t lineStart = 0;   // byte offset where the current line began
  auto put = [&](uint8_t character) {
    if (cell + 1 < destination.size()) {
      destination[cell] = character;
      destination[cell + 1] = attribute;
    }
    cell += 2;
  };

  size_t i = 0;
  while (i < data.size()) {
    const uint8_t code = data[i++];
    if (code >= crunch::kFirstCharacter) {
      put(code);
    } else if (code <= crunch::kLastForeground) {
      attribute = uint8_t((attribute & 0xF0) | code);
    } else if (code <= crunch::kLastBackground) {
      attribute = uint8_t((attribute & 0x8F) | ((code - crunch::kFirstBackground) << 4));
    } else if (code == crunch::kNewLine) {
      lineStart += kTextRowBytes;
      cell = lineStart;
    } else if (code == crunch::kSpaceRun) {
      if (i >= data.size()) break;
      for (int n = data[i++]; n >= 0; --n) put(' ');
    } else if (code == crunch::kCharacterRun) {
      if (i + 1 >= data.size()) break;
      const int count = data[i];
      const uint8_t character = data[i + 1];
      i += 2;
      for (int n = count; n >= 0; --n) put(character);
    } else if (code == crunch::kToggleBlink) {
      attribute ^= 0x80;
    }
    // 1Ch..1Fh carry no meaning and are passed over.
  }
}

}  // namespace intro
