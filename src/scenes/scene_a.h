// Scene A: tumbling snowflake trails and sliding title captions.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "data/mesh.h"
#include "rt/runtime.h"
#include "scenes/projected_vertex.h"
#include "vga/screen.h"

namespace scenes {

// Runs until the music reaches order position 4. Leaves mode 13h and the
// timer service installed.
void RunSceneA();

// What the scene has reached: the state of the run in progress, or of the
// last one. Tools and tests watch it; nothing outside the scene writes it.
struct SceneAState {
  uint32_t StartTicks = 0;                 // tick count when the frame loop began
  rt::Single SceneTime = 0;                // t = ticks since StartTicks / 500, once a frame
  rt::Single PrevSceneTime = 0;            // t of the previous frame; 0 before the first
  int16_t FadeLevel = 0;                   // 0..63 progress of the running fade
  rt::Single DriftStart = 0;               // t at which the drift began; 0 = not begun
  int16_t Drift = 0;                       // pixels added to every silhouette's x centre
  std::array<int16_t, 4> CaptionBrightness{};  // colour offsets: logo, first word, subtitle, second word
  uint32_t Frames = 0;                     // frames shown
};
const SceneAState& SceneAProgress();

// Entries of the projected-vertex array: the vertices of the larger flake.
constexpr size_t kSceneAProjectedEntries = 115;

// The picture of one frame at scene time t, drawn over what the earlier
// frames left in `work`: darkened, both trails, the captions, then blurred
// and interlace-shifted.
void DrawSceneAPicture(rt::Single t, std::span<ProjectedVertex> projected, vga::ScreenPage sheet,
                       vga::ScreenPage work);
// The same after the darkening: both trails, the captions, the blur and the
// interlace shift. A frame darkens its page before it reads the clock.
void DrawSceneAFigures(rt::Single t, std::span<ProjectedVertex> projected, vga::ScreenPage sheet,
                       vga::ScreenPage work);

// Every byte c of the page becomes (c >> 1) + (c >> 2), about three quarters.
void DarkenPage(vga::ScreenPage page);

// Fills every triangle of the first `triangleCount` of `mesh` in one colour
// from the projected vertices plus the centre, skipping those wholly beyond
// one edge of the screen; no facing test, no sort.
void DrawFlakeFaces(const data::Mesh& mesh, int triangleCount, std::span<const ProjectedVertex> projected,
                    int16_t centreX, int16_t centreY, uint8_t colour, vga::ScreenPage page);

// The caption step of a frame at scene time t: each caption inside its time
// window brightens (keeping the first offset of 40 or more it reaches) and is
// copied from the sheet page to the work page.
void DrawSceneACaptions(rt::Single t, std::array<int16_t, 4>& brightness, vga::ScreenPage sheet,
                        vga::ScreenPage work);

}  // namespace scenes
