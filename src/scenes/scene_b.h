// Scene B: a snowman among fir trees on the hills, greetings to other groups.
#pragma once
#include <cstdint>
#include <span>

#include "rt/runtime.h"
#include "scenes/lit_frame.h"
#include "scenes/lit_scene.h"
#include "scenes/mesh_renderer.h"
#include "vga/screen.h"

namespace scenes {

// Runs until the music reaches order position 15, blanks the screen and
// returns once it reaches 16 (or, should the song skip those, any later one).
void RunSceneB();

// What the scene has reached, the run in progress or the last one: the clock and fade (t in units of 2000 ticks), the captions' drops, the frames.
struct SceneBState : LitSceneProgress {
  rt::Single HeadingDrop = 0;    // pixels the heading has dropped (it keeps its value)
  rt::Single GroupDrop = 0;      // pixels the current group of names has dropped
  uint32_t Frames = 0;           // frames shown
};
const SceneBState& SceneBProgress();

// The snowman's materials: firs, arms, body, nose, coal, hat.
extern const MeshMaterial kSnowmanMaterials[6];

// The captions of a frame at scene time t: the heading, then the names of
// the current group, each dropping as its time runs out.
CaptionList SceneBCaptions(rt::Single t, SceneBState& state);

// The picture of a frame at scene time t over the sky background already on
// `work`: the landscape, the snowman and firs, the bands, the interlace shift
// and the captions. The sky ramp's shimmer is left to the caller.
void DrawSceneBPicture(rt::Single t, const LitSceneArrays& arrays, vga::ScreenPage sprite, vga::ScreenPage work);

}  // namespace scenes
