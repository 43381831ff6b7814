// The VGA of the virtual PC as the host sees it: the finished frames.
#pragma once
#include <array>
#include <cstdint>

#include "pc/clock.h"

namespace pc {

constexpr int kRefreshHz = 70;                 // mode 3 and mode 13h alike
constexpr Time kRefreshPeriod = kSecond / kRefreshHz;
// Bit 3 of port 3DAh is set for the vertical sync of each refresh: 2 of its
// 449 scan lines (about 64 us), at the start of the refresh period.
constexpr int kScanLinesPerRefresh = 449;
constexpr int kRetraceScanLines = 2;

// Text mode's 16 colours are DAC entries chosen by the attribute controller's
// default palette: colour c shows DAC entry kTextColourDacIndex[c].
constexpr std::array<uint8_t, 16> kTextColourDacIndex = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// What the screen showed during one refresh, taken at the start of the
// vertical retrace that ended it.
struct VgaFrame {
  Time time = 0;                               // start of that retrace
  uint64_t number = 0;                         // refreshes since Boot()
  uint8_t mode = 3;                            // 03h text, 13h graphics
  std::array<uint8_t, 64000> graphics{};       // A000:0000, mode 13h
  std::array<uint8_t, 4000> text{};            // B800:0000, 80 x 25 cells (character, attribute)
  std::array<uint8_t, 768> dac{};              // 256 x (red, green, blue), 6-bit
  uint8_t cursorRow = 0, cursorColumn = 0;     // 0-based
  uint8_t cursorStart = 6, cursorEnd = 7;      // scan lines; bit 5 of the start hides the cursor
  bool CursorVisible() const { return (cursorStart & 0x20) == 0; }
};

// The frame as it would be taken now (for tests and screenshots between retraces).
VgaFrame CaptureFrame();
// The frame taken at the start of the latest retrace (number 0 before the first).
const VgaFrame& LastFrame();
uint8_t VideoMode();
bool InVerticalRetrace();

}  // namespace pc
