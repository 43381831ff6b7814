// The VGA device's side for the BIOS video service.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

// The BIOS data area fields of the video BIOS (offsets in segment 0040h).
constexpr uint16_t kBiosVideoModeOffset = 0x0049;
constexpr uint16_t kBiosColumnsOffset = 0x004A;
constexpr uint16_t kBiosPageSizeOffset = 0x004C;
constexpr uint16_t kBiosCursorPositionOffset = 0x0050;   // 8 pages x (column, row)
constexpr uint16_t kBiosCursorShapeOffset = 0x0060;      // end line, then start line
constexpr uint16_t kBiosActivePageOffset = 0x0062;
constexpr uint16_t kBiosCrtcPortOffset = 0x0063;
constexpr uint16_t kBiosRowsOffset = 0x0084;             // rows - 1
constexpr uint16_t kBiosCharHeightOffset = 0x0085;

// Switches to mode 03h or 13h with that mode's default colours; `clear`
// blanks the display memory as well (text: spaces in attribute 07h).
void SetVideoMode(uint8_t mode, bool clear);
// The DAC, 256 x (red, green, blue), 6-bit.
std::array<uint8_t, 768>& DacEntries();

// The default colours of the two modes.
std::array<uint8_t, 768> DefaultTextDac();      // the 64 EGA colours in 0..63
std::array<uint8_t, 768> DefaultGraphicsDac();  // 16 EGA colours, 16 greys, hue ramps

}  // namespace pc
