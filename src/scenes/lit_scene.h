// What the snowman's and the tree's scenes share: their work memory, the
// palette blocks both write, the sky background and side bands of a frame,
// and their captions cut from the sprite page.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "data/mesh.h"
#include "scenes/mesh_renderer.h"
#include "scenes/projected_vertex.h"
#include "scenes/transform.h"
#include "vga/screen.h"

namespace scenes {

// The work arrays of a lit scene, from the heap.
struct LitSceneArrays {
  MeshWork mesh;
  std::span<ProjectedVertex> projected;   // one entry per vertex of the largest mesh
  std::span<uint8_t> landscapeColours;    // one per landscape face, fixed for the scene
};
// Keys, order and brightness for `faces` faces, `vertices` projected
// vertices and the landscape's face colours.
LitSceneArrays AllocateLitSceneArrays(size_t faces, size_t vertices);

// Puts the sprite sheet into `sprite` through display memory, which is left
// clear; unseen while the palette is black.
void CopySpriteSheet(vga::ScreenPage sprite);
// All 256 DAC entries to black.
void BlackPalette();
// Entries 0..64: black, the greys 30 + c div 4 (c = 1..63), black.
void WriteGreys();
// `count` entries from `first`, entry first + c - 1 from colour(c) for c = 1..count.
template <typename Colour>
void WriteRamp(int first, int count, Colour colour) {
  for (int c = 1; c <= count; ++c) {
    const std::array<int, 3> rgb = colour(c);
    vga::SetPaletteEntry(uint8_t(first + c - 1), uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]));
  }
}
// The sky: entries 177..239 to blue Trunc(cos(c / spread - 10 angleX) x depth + depth).
void WriteSkyRamp(Single angleX, int spread, int depth);
// Rows 0..3 and 196..199 black, each row y between in sky colour 177 + y div 8.
void DrawSkyBackground(vga::ScreenPage page);
// Black columns 319, 318, 317 and, with `leftToo`, 0, 1 and 2, over all rows.
void DrawSideBands(vga::ScreenPage page, bool leftToo);

// One caption: where it goes, the rectangle of the sprite page, the colour offset.
struct CaptionBlit {
  int16_t dx, dy, sx, sy, w, h;
  uint8_t offset;
  friend bool operator==(const CaptionBlit&, const CaptionBlit&) = default;
};
struct CaptionList {
  std::array<CaptionBlit, 8> items{};
  int count = 0;
  void Add(const CaptionBlit& blit) { items[size_t(count++)] = blit; }
  std::span<const CaptionBlit> Blits() const { return {items.data(), size_t(count)}; }
};
// Each caption of the list from the sprite page onto the work page; those
// of no width or height draw nothing.
void DrawCaptions(const CaptionList& captions, vga::ScreenPage sprite, vga::ScreenPage work);

// A value truncated toward zero into a screen word, saturated at its ends.
int16_t TruncWord(rt::Extended value);

}  // namespace scenes
