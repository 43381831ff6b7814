// The lit scenes' shared frame step.
#include "scenes/lit_frame.h"

#include <algorithm>

#include "player/player.h"
#include "scenes/lit_scene.h"
#include "settings/settings.h"
#include "timer/timer.h"
#include "vga/draw.h"

namespace scenes {
namespace {

using rt::Extended;
using rt::Single;

void FadeStep(LitSceneProgress& progress, const LitSceneTiming& timing, Single t) {
  if (LitFadingIn(progress, t)) {
    progress.FadeLevel = int16_t(std::min<int32_t>(63, rt::Trunc(Extended(t) * 50)));
    vga::SetPaletteLevel(uint8_t(progress.FadeLevel));
  }
  if (t > timing.rearmFrom && t < timing.rearmFrom + 1) progress.FadeLevel = 0;
  if (LitFadingOut(progress, timing)) {
    if (progress.FadeOutStart == 0) progress.FadeOutStart = t;
    progress.FadeLevel = int16_t(std::min<int32_t>(
        63, rt::Trunc((Extended(t) - progress.FadeOutStart) * timing.fadeOutLevelsPerUnit)));
    vga::SetPaletteLevel(uint8_t(63 - progress.FadeLevel));
  }
}

}  // namespace

bool LitFadingIn(const LitSceneProgress& progress, Single t) { return progress.FadeLevel < 63 && t < 5; }

bool LitFadingOut(const LitSceneProgress& progress, const LitSceneTiming& timing) {
  return progress.FadeLevel < 63 && player::OrderPosition > timing.fadeOutAfter;
}

void DrawLitFrame(LitSceneProgress& progress, const LitSceneTiming& timing,
                  const std::function<void(Single t)>& drawPicture, vga::ScreenPage work) {
  // By the t of the previous frame (the set-up value before the first).
  FadeStep(progress, timing, progress.SceneTime);
  DrawSkyBackground(work);
  const Single t = Single(Extended(timer::ReadTickCount() - progress.StartTicks) / timing.ticksPerUnit);
  progress.SceneTime = t;
  // Once the fade-out has begun the palette is its alone, also after it has
  // reached black: a shimmer then would bring the sky back over a black scene.
  if (!(LitFadingIn(progress, t) || LitFadingOut(progress, timing) || progress.FadeOutStart != 0))
    WriteSkyRamp(timing.cameraAngleX(t), timing.skySpread, timing.skyDepth);
  drawPicture(t);
  if (settings::RetraceWait == 1) vga::WaitRetrace();
  vga::CopyPage(work, vga::VgaSegment);
}

}  // namespace scenes
