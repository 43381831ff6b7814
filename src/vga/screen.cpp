// Screen pages, the DAC and the retrace wait, through the virtual PC's
// memory and ports.
#include "vga/screen.h"

#include <cstddef>

#include "pc/cpu.h"
#include "pc/memory.h"
#include "pc/port_map.h"
#include "pc/ports.h"
#include "rt/runtime.h"

namespace vga {
namespace {

bool InRetrace() { return (pc::In(pc::kInputStatusPort) & pc::kVerticalRetraceBit) != 0; }

}  // namespace

ScreenPage AllocatePage() {
  const pc::FarPtr block = rt::GetMem(kPageBytes);
  // Heap blocks begin on a paragraph, so the block's own segment names the page.
  const ScreenPage page = uint16_t(block.segment + (block.offset >> 4));
  ClearPage(page);
  return page;
}

// Both go through the string-move helpers so that a page written to display
// memory costs the bus time it would on the real machine.
void ClearPage(ScreenPage page) { pc::FillBytes(pc::Far(page, 0), 0, kPageBytes); }

void CopyPage(ScreenPage source, ScreenPage destination) {
  pc::MoveBytes(pc::Far(destination, 0), pc::Far(source, 0), kPageBytes);
}

void WaitRetrace() {
  // First let a retrace that is already running end, so the caller always
  // gets the start of a fresh one.
  while (InRetrace()) {
  }
  while (!InRetrace()) {
  }
}

void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  pc::Out(pc::kDacWriteIndexPort, index);
  pc::Out(pc::kDacDataPort, red);
  pc::Out(pc::kDacDataPort, green);
  pc::Out(pc::kDacDataPort, blue);
}

void GetPaletteEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  pc::Out(pc::kDacReadIndexPort, index);
  red = pc::In(pc::kDacDataPort);
  green = pc::In(pc::kDacDataPort);
  blue = pc::In(pc::kDacDataPort);
}

void StartVga() { Palette.fill(0); }

void SetVideoMode(uint8_t mode) {
  pc::Regs r;
  r.ax = mode;   // AH 00h: set mode
  pc::Int(0x10, r);
}

void SavePalette(int count) {
  for (int i = 0; i < count; ++i) {
    uint8_t* entry = &Palette[size_t(i) * 3];
    GetPaletteEntry(uint8_t(i), entry[0], entry[1], entry[2]);
  }
}

uint8_t ScaleComponent(uint8_t component, uint8_t level) {
  const uint16_t product = uint16_t(component * level);
  return uint8_t(product / 63);
}

void SetPaletteEntriesAtLevel(int count, uint8_t level) {
  for (int i = 0; i < count && i < 256; ++i) {
    const uint8_t* entry = &Palette[size_t(i) * 3];
    SetPaletteEntry(uint8_t(i), ScaleComponent(entry[0], level), ScaleComponent(entry[1], level),
                    ScaleComponent(entry[2], level));
  }
}

void SetPaletteLevel(uint8_t level) { SetPaletteEntriesAtLevel(256, level); }

uint8_t* PagePixels(ScreenPage page) { return pc::Ptr(page, 0); }

}  // namespace vga
