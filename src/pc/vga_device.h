// The VGA device's side for the BIOS video service.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

// Switches to mode 03h or 13h with that mode's default colours; `clear`
// blanks the display memory as well (text: spaces in attribute 07h).
void SetVideoMode(uint8_t mode, bool clear);
// The DAC, 256 x (red, green, blue), 6-bit.
std::array<uint8_t, 768>& DacEntries();

// The default colours of the two modes.
std::array<uint8_t, 768> DefaultTextDac();      // the 64 EGA colours in 0..63
std::array<uint8_t, 768> DefaultGraphicsDac();  // 16 EGA colours, 16 greys, hue ramps

}  // namespace pc
