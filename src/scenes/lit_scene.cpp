/*
 * Gives the lit scenes their work arrays, palette blocks and shared picture parts. The sky is
 * split in two: DrawSkyBackground stores palette indices by row, and WriteSkyRamp recolours those
 * indices, so the sky can move while its pixels keep their values. Both rely on the same first
 * entry.
 */
#include "scenes/lit_scene.h"

#include <algorithm>

#include "pc/cpu.h"
#include "pc/memory.h"
#include "rt/runtime.h"
#include "vga/draw.h"
#include "vga/sprite_sheet.h"

namespace scenes {
namespace {

template <typename T>
std::span<T> HeapArray(size_t count) {
  return {reinterpret_cast<T*>(pc::Ptr(rt::GetMem(uint32_t(count * sizeof(T))))), count};
}

constexpr int kSkyFirst = 177;
constexpr int kSkyEntries = 63;
constexpr size_t kLandscapeFaces = 1488;

}  // namespace

// The spans only view their heap blocks, so dropping the struct frees nothing.
LitSceneArrays AllocateLitSceneArrays(size_t faces, size_t vertices) {
  LitSceneArrays a;
  a.mesh.keys = HeapArray<int16_t>(faces);
  a.mesh.order = HeapArray<uint16_t>(faces);
  a.projected = HeapArray<ProjectedVertex>(vertices);
  a.mesh.brightness = HeapArray<uint8_t>(faces);
  a.landscapeColours = HeapArray<uint8_t>(kLandscapeFaces);
  return a;
}

void CopySpriteSheet(vga::ScreenPage sprite) {
  vga::ShowSpriteSheet();
  vga::CopyPage(vga::VgaSegment, sprite);
  vga::ClearPage(vga::VgaSegment);
}

void BlackPalette() {
  for (int i = 0; i < 256; ++i) vga::SetPaletteEntry(uint8_t(i), 0, 0, 0);
}

void WriteGreys() {
  vga::SetPaletteEntry(0, 0, 0, 0);
  // Integer division gives four neighbouring entries one grey: c = 1 yields 30, c = 63 yields 45.
  WriteRamp(1, 63, [](int c) { return std::array<int, 3>{30 + c / 4, 30 + c / 4, 30 + c / 4}; });
  vga::SetPaletteEntry(64, 0, 0, 0);
}

void WriteSkyRamp(Single angleX, int spread, int depth) {
  WriteRamp(kSkyFirst, kSkyEntries, [&](int c) {
    // The cosine swings blue between 0 and 2 x depth, so a depth up to 31 stays within the DAC's
    // 0..63.
    const rt::Extended blue = rt::Cos(rt::Extended(c) / spread - 10 * rt::Extended(angleX)) * depth + depth;
    return std::array<int, 3>{0, 0, rt::Trunc(blue)};
  });
}

void DrawSkyBackground(vga::ScreenPage page) {
  for (int y = 0; y < vga::kPageHeight; ++y) {
    const bool band = y < 4 || y > 195;
    // Rows 4..195 reach entries 177..201 only, as 195 / 8 is 24.
    vga::HorizontalLine(0, 319, int16_t(y), uint8_t(band ? 0 : kSkyFirst + y / 8), page);
  }
}

void DrawSideBands(vga::ScreenPage page, bool leftToo) {
  for (int x : {319, 318, 317}) vga::VerticalLine(int16_t(x), 0, 199, 0, page);
  if (!leftToo) return;
  for (int x : {0, 1, 2}) vga::VerticalLine(int16_t(x), 0, 199, 0, page);
}

void DrawCaptions(const CaptionList& captions, vga::ScreenPage sprite, vga::ScreenPage work) {
  for (const CaptionBlit& c : captions.Blits()) {
    if (c.w <= 0 || c.h <= 0) continue;
    vga::TransparentBlit(c.dx, c.dy, c.sx, c.sy, c.w, c.h, c.offset, sprite, work);
  }
}

int16_t TruncWord(rt::Extended value) {
  // The inner clamp comes first so that Trunc's result fits 32 bits: 50000 becomes 40000, then
  // 32767.
  return int16_t(std::clamp<int32_t>(rt::Trunc(std::clamp<rt::Extended>(value, -40000, 40000)), -32768, 32767));
}

}  // namespace scenes
