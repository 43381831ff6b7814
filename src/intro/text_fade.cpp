// The text fade: the text colours live in the first 64 DAC entries.
#include "intro/text_fade.h"

#include "vga/screen.h"

namespace intro {

void FadeTextPalette(uint8_t level) { vga::SetPaletteEntriesAtLevel(kTextPaletteEntries, level); }

void FadeOutTextScreen() {
  vga::SavePalette(kTextPaletteEntries);
  for (int level = 63; level >= 0; --level) {
    FadeTextPalette(uint8_t(level));
    vga::WaitRetrace();
  }
}

}  // namespace intro
