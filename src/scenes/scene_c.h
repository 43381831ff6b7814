// Scene C: a decorated New-Year tree in falling snow, greetings to people
// and the new-year wish; the frame rate of the scene at its end.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "rt/runtime.h"
#include "scenes/lit_frame.h"
#include "scenes/lit_scene.h"
#include "scenes/mesh_renderer.h"
#include "vga/screen.h"

namespace scenes {

// Runs until the music passes order position 23 and the fade-out is done,
// removes the timer service, sets text mode and prints the frame rate.
void RunSceneC();

// The caption state, all in pixels or rows.
struct SceneCCaptionState {
  int16_t SlideDown = 0;       // how far the headings and the second line have slid down
  int16_t HeadRows = 0;        // rows of the headings uncovered, less one
  int16_t FirstLineRows = 0;   // rows of the first people line uncovered, less one
  int16_t SlideIn = 0;         // how far the second people line has come in from the right
  int16_t ScrollX = 0;         // how far its window has panned along it
  int16_t LastLineWidth = 0;   // columns of the third people line uncovered
};

// What the scene has reached, the run in progress or the last one: the clock and fade (t in units of 1000 ticks), captions, snow, the frames.
struct SceneCState : LitSceneProgress {
  uint32_t FrameCount = 0;       // frames shown
  SceneCCaptionState Captions;
  int16_t SnowScroll = 0;        // how far the snow has fallen since SnowBase
  int32_t SnowBase = 0;          // the fall already wrapped away
};
const SceneCState& SceneCProgress();

// The tree's materials: needles, trunk, four balls.
extern const MeshMaterial kTreeMaterials[6];

constexpr size_t kSnowPoints = 800;

// The captions of a frame at scene time t.
CaptionList SceneCCaptions(rt::Single t, SceneCCaptionState& state);

// The snow's fall at scene time t: restarts near 0 once it has passed 1000.
void AdvanceSnow(rt::Single t, SceneCState& state);

// A flake at each projected snow point, plus the centre, that lands inside
// 0 < x < 319 and 0 < y < 190, in colour 63.
void DrawSnow(std::span<const ProjectedVertex> snow, int16_t centreX, int16_t centreY, vga::ScreenPage page);

// "<rate> Frames per second": frames x 29 / (elapsed / 18.2), two decimals.
std::string FrameRateLine(uint32_t frames, uint32_t elapsedTicks);

// Scene C's work memory besides the lit scene's arrays.
struct SceneCMemory {
  LitSceneArrays arrays;
  std::span<ProjectedVertex> snowProjected;
};

// The picture of a frame at scene time t over the sky background already on
// `work`: landscape, tree, bands, interlace shift, snow and captions. The
// sky ramp's shimmer is left to the caller.
void DrawSceneCPicture(rt::Single t, const SceneCMemory& memory, vga::ScreenPage sprite, vga::ScreenPage work);

// The snow points: 400 at random in a 1000-unit cube, and the same raised by 1000.
void MakeSnow();

}  // namespace scenes
