// The setup screen: the banner, the sound-setup menu and its key loop.
#pragma once
#include <cstdint>

namespace intro {

// Scan codes the menu acts on (the main keyboard's digit row, not the keypad).
namespace scan {
constexpr uint8_t kEscape = 0x01;
constexpr uint8_t kDigit1 = 0x02;
constexpr uint8_t kDigit2 = 0x03;
constexpr uint8_t kDigit3 = 0x04;
constexpr uint8_t kF1 = 0x3B;
}  // namespace scan

// Expects the screen cleared in light grey on black. Paints the banner and the
// menu, then reads keys: ESC ends the program with exit code 0; 1, 2, 3 set
// SetupMethod and return; F1 toggles RetraceWait. Returns with the text colour
// at 7 and the cursor at column 1 of row 18.
void RunSetupMenu();

}  // namespace intro
