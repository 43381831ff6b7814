// The frame step the snowman's and the tree's scenes share: their clock, the
// palette fade by the previous frame's time, the sky that follows the camera,
// and the finished picture's way to the screen.
#pragma once
#include <cstdint>
#include <functional>

#include "rt/runtime.h"
#include "vga/screen.h"

namespace scenes {

// A lit scene's clock and fade.
struct LitSceneProgress {
  uint32_t StartTicks = 0;       // tick count when the frame loop began
  rt::Single SceneTime = 0;      // t = ticks since StartTicks / the scene's ticks a unit; 1.26 before the first frame
  int16_t FadeLevel = 0;         // 0..63 progress of the running fade
  rt::Single FadeOutStart = 0;   // t at which the fade-out began; 0 = not begun
};

// Where the two lit scenes' frame steps differ.
struct LitSceneTiming {
  rt::Extended ticksPerUnit;                 // ticks in one unit of t
  rt::Single rearmFrom;                      // the fade level returns to 0 while rearmFrom < t < rearmFrom + 1
  uint16_t fadeOutAfter;                     // the fade-out starts above this order position
  int fadeOutLevelsPerUnit;                  // how fast the fade-out darkens
  rt::Single (*cameraAngleX)(rt::Single t);  // the camera's tilt, which the sky ramp follows
  int skySpread, skyDepth;                   // the sky ramp's shape (WriteSkyRamp)
};

// The fade-in runs over t < 5 at 50 levels a unit; the fade-out once the
// music has passed the timing's position.
bool LitFadingIn(const LitSceneProgress& progress, rt::Single t);
bool LitFadingOut(const LitSceneProgress& progress, const LitSceneTiming& timing);

// One frame: the fade by the previous frame's t, the sky background, the new
// t, the sky's shimmer while no fade has the palette, drawPicture(t), the
// retrace wait when asked for, and the copy of the work page to the screen.
void DrawLitFrame(LitSceneProgress& progress, const LitSceneTiming& timing,
                  const std::function<void(rt::Single t)>& drawPicture, vga::ScreenPage work);

}  // namespace scenes
