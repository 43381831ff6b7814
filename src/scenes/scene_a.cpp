// Scene A: two snowflakes tumble along Lissajous paths as trails of eight
// silhouettes each, on a picture darkened at the start of every frame and
// blurred and interlace-shifted at its end, so that they leave soft smears;
// the logo, the title words and the subtitle slide across one after another.
// The scene paces itself by the sped-up BIOS tick count and ends with the music.
#include "scenes/scene_a.h"

#include <algorithm>

#include "data/flake_models.h"
#include "data/sprite_layout.h"
#include "pc/cpu.h"
#include "pc/memory.h"
#include "player/player.h"
#include "scenes/rasteriser.h"
#include "scenes/transform.h"
#include "settings/settings.h"
#include "timer/timer.h"
#include "vga/draw.h"
#include "vga/sprite_sheet.h"

namespace scenes {
namespace {

using rt::Extended;
using rt::Single;

constexpr int kTrailLength = 8;
constexpr int32_t kTimerRate = 6;           // loads 2255: about 529 ticks a second
constexpr Extended kTicksPerUnit = 500;
constexpr uint16_t kEndPosition = 4;        // the order position that ends the scene
constexpr uint16_t kDriftPosition = 3;      // from here the trails drift right
constexpr Extended kEyeDistance = 100;

SceneAState state;          // the scene's progress
View view;                  // camera of the silhouette being drawn

int16_t Saturated(int32_t value) { return int16_t(std::clamp<int32_t>(value, -32768, 32767)); }

// Ramp 0..63 from dark blue (0, 0, 20) to pale grey-blue (63, 63, 51); the
// rest stays black. The palette store takes the whole DAC for the fades.
void SetUpPalette() {
  for (int i = 0; i < 64; ++i) vga::SetPaletteEntry(uint8_t(i), uint8_t(i), uint8_t(i), uint8_t(i / 2 + 20));
  vga::SavePalette();
}

// Fades in over 0 <= t < 3.15 and out over 24 < t < 27.15, by the time of
// the previous frame. The re-arm between 10 and 11 lets the fade-out run.
void FadeStep(Single p) {
  if (state.FadeLevel < 63 && p < 10) {
    state.FadeLevel = int16_t(std::min<int32_t>(63, rt::Trunc(20 * Extended(p))));
    vga::SetPaletteLevel(uint8_t(state.FadeLevel));
  }
  if (p > 10 && p < 11) state.FadeLevel = 0;
  if (state.FadeLevel < 63 && p > 24) {
    state.FadeLevel = int16_t(std::min<int32_t>(63, rt::Trunc(20 * (Extended(p) - 24))));
    vga::SetPaletteLevel(uint8_t(63 - state.FadeLevel));
  }
}

void DriftStep(Single p) {
  if (player::OrderPosition < kDriftPosition) return;
  if (state.DriftStart == 0) state.DriftStart = p;
  state.Drift = Saturated(rt::Trunc(std::clamp<Extended>(200 * (Extended(p) - state.DriftStart), -40000, 40000)));
}

// One trail: eight copies, each further along the path and darker, painted
// over the earlier ones. `xDivisor` and `yDivisor` shape the Lissajous path.
void DrawTrail(const data::Mesh& mesh, Single& T, int xDivisor, int yDivisor, std::span<ProjectedVertex> projected,
               vga::ScreenPage work) {
  for (int i = 1; i <= kTrailLength; ++i) {
    view.ProjectionScale = Single(rt::Cos(Extended(T) + i) + 1);
    view.EyeDistance = Single(kEyeDistance);
    view.CentreX =
        Saturated(rt::Trunc(150 * rt::Cos(Extended(T) / xDivisor + i) + 160 + state.Drift));
    view.CentreY = Saturated(rt::Trunc(140 * rt::Sin(Extended(T) / yDivisor + i) + 100));
    T = Single(Extended(T) + i);
    view.AngleX = HalfDegreesToRadians(Single(360 * rt::Cos(T)));
    view.AngleY = HalfDegreesToRadians(Single(-360 * rt::Cos(Extended(T) / 2)));
    view.AngleZ = HalfDegreesToRadians(Single(360 * rt::Sin(Extended(T) / 3)));
    SetRotationFactors(view);
    TransformVertices(view, mesh.vertices, 0, int(mesh.vertices.size()) - 1, 0, 0, 0, projected);
    DrawFlakeFaces(mesh, int(mesh.faces.size()), projected, view.CentreX, view.CentreY,
                   uint8_t(60 - 3 * i), work);
  }
}

void DrawFrame(std::span<ProjectedVertex> projected, vga::ScreenPage sheet, vga::ScreenPage work) {
  const Single p = state.PrevSceneTime;
  FadeStep(p);
  DriftStep(p);
  DarkenPage(work);
  const Single t = Single(Extended(timer::ReadTickCount() - state.StartTicks) / kTicksPerUnit);
  state.SceneTime = t;
  state.PrevSceneTime = t;
  DrawSceneAFigures(t, projected, sheet, work);
  if (settings::RetraceWait == 1) vga::WaitRetrace();
  vga::CopyPage(work, vga::VgaSegment);
  ++state.Frames;
}

}  // namespace

const SceneAState& SceneAProgress() { return state; }

void DarkenPage(vga::ScreenPage page) {
  uint8_t* p = vga::PagePixels(page);
  for (uint32_t i = 0; i < vga::kPageBytes; ++i) p[i] = uint8_t((p[i] >> 1) + (p[i] >> 2));
}

void DrawFlakeFaces(const data::Mesh& mesh, int triangleCount, std::span<const ProjectedVertex> projected,
                    int16_t centreX, int16_t centreY, uint8_t colour, vga::ScreenPage page) {
  for (int f = 0; f < triangleCount; ++f) {
    const data::MeshFace& face = mesh.faces[size_t(f)];
    const ProjectedVertex& a = projected[face.a];
    const ProjectedVertex& b = projected[face.b];
    const ProjectedVertex& c = projected[face.c];
    const int ax = a.sx + centreX, bx = b.sx + centreX, cx = c.sx + centreX;
    const int ay = a.sy + centreY, by = b.sy + centreY, cy = c.sy + centreY;
    if (ax > 319 && bx > 319 && cx > 319) continue;
    if (ax < 0 && bx < 0 && cx < 0) continue;
    if (ay > 199 && by > 199 && cy > 199) continue;
    if (ay < 0 && by < 0 && cy < 0) continue;
    FillTriangle(Saturated(ax), Saturated(ay), Saturated(bx), Saturated(by), Saturated(cx), Saturated(cy), colour,
                 page);
  }
}

void DrawSceneAPicture(Single t, std::span<ProjectedVertex> projected, vga::ScreenPage sheet,
                       vga::ScreenPage work) {
  DarkenPage(work);
  DrawSceneAFigures(t, projected, sheet, work);
}

void DrawSceneAFigures(Single t, std::span<ProjectedVertex> projected, vga::ScreenPage sheet,
                       vga::ScreenPage work) {
  Single T = t;
  DrawTrail(data::LargeFlake, T, 2, 3, projected, work);
  T = Single(Extended(T) + 5);
  DrawTrail(data::DenseFlake, T, 3, 2, projected, work);
  DrawSceneACaptions(t, state.CaptionBrightness, sheet, work);
  vga::BlurPage(work);
  vga::InterlaceShift(3, work);
}

void DrawSceneACaptions(Single t, std::array<int16_t, 4>& brightness, vga::ScreenPage sheet,
                        vga::ScreenPage work) {
  struct Caption {
    Single opens, closes;      // the window, both ends excluded
    data::Rect cut;            // the rectangle in the sheet
    int16_t startX, y;         // destination at the window's start
    int speed;                 // pixels per unit of t, to the right (negative: left)
  };
  static constexpr Caption kCaptions[4] = {
      {5, 12, data::CutNamed("A logo").rect, 10, 10, 40},
      {10, 17, data::CutNamed("A first title word").rect, 170, 80, -50},
      {15, 22, data::CutNamed("A subtitle").rect, 20, 120, 30},
      {16, 24, data::CutNamed("A second title word").rect, 320, 170, -40},
  };
  for (size_t k = 0; k < 4; ++k) {
    const Caption& c = kCaptions[k];
    if (!(t > c.opens && t < c.closes)) continue;
    const Extended since = Extended(t) - c.opens;
    if (brightness[k] < 40) brightness[k] = Saturated(rt::Trunc(Single(10 * since)));
    const int32_t travelled = rt::Trunc(Single(Extended(c.speed < 0 ? -c.speed : c.speed) * since));
    const int32_t x = c.speed < 0 ? c.startX - travelled : c.startX + travelled;
    vga::TransparentBlit(Saturated(x), c.y, int16_t(c.cut.x), int16_t(c.cut.y), int16_t(c.cut.w), int16_t(c.cut.h),
                         uint8_t(brightness[k]), sheet, work);
  }
}

void RunSceneA() {
  state = SceneAState{};
  view = View{};
  const pc::FarPtr mark = rt::Mark();
  const pc::FarPtr projectedBlock = rt::GetMem(uint32_t(kSceneAProjectedEntries * sizeof(ProjectedVertex)));
  const std::span<ProjectedVertex> projected(reinterpret_cast<ProjectedVertex*>(pc::Ptr(projectedBlock)),
                                             kSceneAProjectedEntries);
  const vga::ScreenPage sheet = vga::AllocatePage();

  vga::SetVideoMode(vga::kGraphicsMode);
  for (int i = 0; i < 256; ++i) vga::SetPaletteEntry(uint8_t(i), 0, 0, 0);
  // The sheet goes through display memory into its page unseen: every colour is black.
  vga::ShowSpriteSheet();
  vga::CopyPage(vga::VgaSegment, sheet);
  vga::ClearPage(vga::VgaSegment);

  const vga::ScreenPage work = vga::AllocatePage();
  SetUpPalette();
  state.StartTicks = timer::ReadTickCount();
  timer::InstallTimer(kTimerRate);

  // Ends on the first frame that finishes at position 4, or past it should
  // the song ever skip that position.
  do {
    DrawFrame(projected, sheet, work);
  } while (player::OrderPosition < kEndPosition);

  rt::Release(mark);
}

}  // namespace scenes
