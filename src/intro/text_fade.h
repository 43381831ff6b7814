// The fade of the text screen to black before the graphics scenes.
#pragma once
#include <cstdint>

namespace intro {

constexpr int kTextPaletteEntries = 64;

// DAC entries 0..63 from the stored Palette scaled to `level` (0..63).
void FadeTextPalette(uint8_t level);

// Stores DAC entries 0..63 in the Palette, then fades them from level 63 to
// 0, one level a retrace: 64 steps, whatever the screen shows.
void FadeOutTextScreen();

}  // namespace intro
