// A booted virtual PC for the driver's tests: a support::TestHost types the
// keys of a key script, keeps the console text; the screen is readable.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"
#include "pc/memory.h"
#include "support/test_host.h"

namespace intro_test {

// Boots a headless machine whose keyboard plays `script`, with the shipped
// music module on its drive.
inline void BootWithKeys(support::TestHost& host, bool pretendDpmi = false) {
  pc::Config config;
  config.pretendDpmi = pretendDpmi;
  config.drive = INTRO_SOURCE_DIR "/music";
  pc::Boot(config, &host);
}

// Characters of the text screen from 1-based (column, row) on, `count` cells,
// following on into the next rows.
inline std::string ScreenText(int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const int cell = (row - 1) * 80 + (column - 1) + i;
    text += char(pc::PeekB(pc::kTextSegment, uint16_t(cell * 2)));
  }
  return text;
}

inline uint8_t ScreenAttribute(int column, int row) {
  return pc::PeekB(pc::kTextSegment, uint16_t(((row - 1) * 80 + (column - 1)) * 2 + 1));
}

}  // namespace intro_test
