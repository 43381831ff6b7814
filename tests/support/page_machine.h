// A booted headless machine with screen pages to draw on, for the drawing tests.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/machine.h"
#include "vga/screen.h"

namespace draw_test {

inline void BootHeadless() { pc::Boot(pc::Config{}); }

// The 64000 pixels of a page, copied out.
inline std::vector<uint8_t> PageCopy(vga::ScreenPage page) {
  const uint8_t* p = vga::PagePixels(page);
  return std::vector<uint8_t>(p, p + vga::kPageBytes);
}

inline uint8_t& Pixel(vga::ScreenPage page, int x, int y) {
  return vga::PagePixels(page)[y * vga::kPageWidth + x];
}

// Pixels of a page that are not 0.
inline int CountSet(vga::ScreenPage page) {
  int count = 0;
  for (uint8_t v : PageCopy(page)) count += v != 0;
  return count;
}

}  // namespace draw_test
