// The text fade: the text colours live in the first 64 DAC entries.
#include "intro/text_fade.h"

#include <cstddef>

#include "vga/screen.h"

namespace intro {

void FadeTextPalette(uint8_t level) { vga::SetPaletteEntriesAtLevel(kTextPaletteEntries, level); }

void FadeOutTextScreen() {
  for (int i = 0; i < kTextPaletteEntries; ++i) {
    uint8_t* entry = &vga::Palette[size_t(i) * 3];
    vga::GetPaletteEntry(uint8_t(i), entry[0], entry[1], entry[2]);
  }
  for (int level = 63; level >= 0; --level) {
    FadeTextPalette(uint8_t(level));
    vga::WaitRetrace();
  }
}

}  // namespace intro
