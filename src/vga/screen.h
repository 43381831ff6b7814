// Screen pages, the colour table with its fades, and the retrace wait.
#pragma once
#include <array>
#include <cstdint>

namespace vga {

// A 320 x 200 picture, one byte a pixel, at offset 0 of its own segment:
// VgaSegment (display memory) or an off-screen page from AllocatePage.
using ScreenPage = uint16_t;
constexpr ScreenPage VgaSegment = 0xA000;
constexpr int kPageWidth = 320;
constexpr int kPageHeight = 200;
constexpr uint32_t kPageBytes = 64000;

// The one stored palette, 256 x (red, green, blue), each 0..63.
inline std::array<uint8_t, 768> Palette{};

// The video modes the program uses, set through the video BIOS (int 10h 00h),
// which clears the screen and loads the mode's default colours.
constexpr uint8_t kTextMode = 0x03;       // 80 x 25 colour text
constexpr uint8_t kGraphicsMode = 0x13;   // 320 x 200, 256 colours
void SetVideoMode(uint8_t mode);

// The start routine: the stored palette all black.
void StartVga();

ScreenPage AllocatePage();                           // from the heap, cleared
void ClearPage(ScreenPage page);
void CopyPage(ScreenPage source, ScreenPage destination);
void WaitRetrace();
void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void GetPaletteEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
void SetPaletteLevel(uint8_t level);
// Reads DAC entries 0 .. count - 1 into the stored Palette, for the fades.
void SavePalette(int count = 256);

// The page as host memory, for the drawing routines.
uint8_t* PagePixels(ScreenPage page);

// One stored component at a fade level 0..63: the product in 16 bits, the
// division by 63 truncating, so level 63 gives the component back and 0 gives 0.
uint8_t ScaleComponent(uint8_t component, uint8_t level);
// Writes DAC entries 0 .. count - 1 from the stored Palette at the fade level;
// SetPaletteLevel is this over all 256 entries, the text fade over the first 64.
void SetPaletteEntriesAtLevel(int count, uint8_t level);

}  // namespace vga
