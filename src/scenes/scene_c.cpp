// Scene C: the decorated tree stands on the landscape while the camera sways
// and tilts up and down it, snow falls, the people greeted are unrolled,
// slid in and panned along, and at last the new-year wish stays. When the
// music says so the palette fades out and the scene leaves graphics mode,
// telling how fast it ran.
#include "scenes/scene_c.h"

#include <algorithm>

#include "data/scene_models.h"
#include "player/player.h"
#include "scenes/rasteriser.h"
#include "scenes/transform.h"
#include "timer/timer.h"
#include "vga/draw.h"

namespace scenes {
namespace {

using rt::Extended;
using rt::Single;

constexpr Extended kTicksPerUnit = 1000;
constexpr Single kSetUpTime = 1.26f;     // what t holds until the first frame sets it
constexpr uint16_t kFadeOutAfter = 23;   // the fade-out starts, and the scene ends, above this position
constexpr int kSkySpread = 20, kSkyDepth = 10;
constexpr uint8_t kCaptionOffset = 10;

SceneCState state;                                 // the scene's progress
View view;                                         // the camera
std::array<data::MeshVertex, kSnowPoints> snowPoints;    // the snow, made at the scene's start

// Each ramp counts c from 1, so the green one puts c = 1 on entry 65 and c = 32 on entry 96, where
// green reaches 47.
void WritePalette() {
  WriteGreys();
  WriteRamp(65, 32, [](int c) { return std::array<int, 3>{0, c + 15, 0}; });
  WriteRamp(97, 32, [](int c) { return std::array<int, 3>{10 + rt::Trunc(c / 2.5L), 10 + rt::Trunc(c / 2.5L), 0}; });
  WriteRamp(129, 16, [](int c) { return std::array<int, 3>{20 + 2 * c, 0, 0}; });
  // Entry 176's blue of 64 is kept by the DAC as 0.
  WriteRamp(145, 32, [](int c) { return std::array<int, 3>{10 + c, 0, 2 * c}; });
  WriteSkyRamp(HalfDegreesToRadians(Single(rt::Cos(Extended(kSetUpTime) / 2 + 5) * 20 + 160)), kSkySpread,
               kSkyDepth);
  WriteRamp(240, 16, [](int c) { return std::array<int, 3>{3 * c + 10, 3 * c + 10, 0}; });
}

// Swings between 130 and 190 half-degrees, that is 65 to 95 degrees. Both kTiming and the picture
// use it, so a change here reaches both.
Single CameraAngleX(Single t) { return HalfDegreesToRadians(Single(rt::Sin(Extended(t) / 3 + 8) * 30 + 160)); }

const LitSceneTiming kTiming{kTicksPerUnit, 6, kFadeOutAfter, 50, CameraAngleX, kSkySpread, kSkyDepth};

void DrawFrame(const SceneCMemory& memory, vga::ScreenPage sprite, vga::ScreenPage work) {
  DrawLitFrame(state, kTiming, [&](Single t) { DrawSceneCPicture(t, memory, sprite, work); }, work);
  ++state.FrameCount;
}

}  // namespace

// Each row begins with its first and last face, both included. A nonzero fourth number is the
// entry just below the matching ramp in WritePalette (64 goes with the ramp at 65), so a ramp that
// moves takes its row along.
const MeshMaterial kTreeMaterials[6] = {
    {0, 499, 10, 64, Filler::Wide},       // twenty needle tiers
    {500, 523, 5, 96, Filler::Wide},      // trunk
    {524, 643, 8, 128, Filler::Narrow},   // red ball
    {644, 867, 15, 144, Filler::Narrow},  // purple ball
    {868, 931, 5, 239, Filler::Narrow},   // yellow ball
    {932, 967, 30, 0, Filler::Narrow},    // silver ball
};

const SceneCState& SceneCProgress() { return state; }

// Values are computed from t, not stepped per frame, so the frame rate does not change the speed.
// Once a guard's limit is reached the stored value stays, so t must rise from call to call and a
// new run needs a fresh state.
CaptionList SceneCCaptions(Single t, SceneCCaptionState& s) {
  CaptionList list;
  const Extended T = t;
  if (t > 4 && t < 16) {
    // Set before the second people line reads it further down, so that line leaves together with
    // the headings: at t = 15 both are 200 pixels lower.
    if (t > 14) s.SlideDown = TruncWord((T - 14) * 200);
    if (s.HeadRows < 16) s.HeadRows = TruncWord((T - 4) * 50);
    list.Add({10, int16_t(s.SlideDown + 10), 180, 39, 80, int16_t(s.HeadRows + 1), kCaptionOffset});
    list.Add({90, int16_t(s.SlideDown + 10), 0, 115, 88, int16_t(s.HeadRows + 1), kCaptionOffset});
  }
  if (t > 5 && t < 8) {
    if (s.FirstLineRows < 18 && t < 7) s.FirstLineRows = TruncWord((T - 5) * 50);
    // Covers the line again from the full 18: t = 7.25 gives 18 - 12 = 6, so 7 rows are drawn.
    if (s.FirstLineRows > 1 && t > 7) s.FirstLineRows = int16_t(18 - TruncWord((T - 7) * 50));
    list.Add({110, int16_t(s.SlideDown + 40), 93, 115, 185, int16_t(s.FirstLineRows + 1), kCaptionOffset});
  }
  if (t > 8 && t < 16) {
    if (s.SlideIn < 200) s.SlideIn = TruncWord((T - 8) * 60);
    // Panning waits until the slide-in has ended, and taking off the time that took makes it start
    // near 0: with SlideIn at 200, t = 12.125 gives 247.5 - 200, cut to 47.
    if (s.ScrollX < 120 && s.SlideIn >= 200) s.ScrollX = TruncWord(((T - 8) - Extended(s.SlideIn) / 60) * 60);
    list.Add({int16_t(318 - s.SlideIn), int16_t(s.SlideDown + 70), s.ScrollX, 134, 185, 22, kCaptionOffset});
  }
  if (t > 18 && t < 25.5f) {
    if (s.LastLineWidth < 290 && t < 22) s.LastLineWidth = int16_t(TruncWord((T - 18) * 100) + 1);
    if (s.LastLineWidth > 6 && t > 23) s.LastLineWidth = int16_t(290 - TruncWord((T - 23) * 150));
    list.Add({10, 170, 0, 156, s.LastLineWidth, 22, kCaptionOffset});
  }
  if (t > 25) list.Add({50, 90, 0, 39, 169, 17, kCaptionOffset});
  return list;
}

// The test sees the scroll of the previous call. If that was 1012 with a base of 0, the base
// becomes 1012, and t = 5.125 then gives 1025 - 1012 = 13.
void AdvanceSnow(Single t, SceneCState& s) {
  if (s.SnowScroll > 1000) s.SnowBase += s.SnowScroll;
  s.SnowScroll = int16_t(rt::Trunc(Extended(t) * 200) - s.SnowBase);
}

void DrawSnow(std::span<const ProjectedVertex> snow, int16_t centreX, int16_t centreY, vga::ScreenPage page) {
  for (const ProjectedVertex& p : snow) {
    // Projected words may be saturated, so the sum is kept in 32 bits: 32767 + 160 stays a large
    // positive number and fails the bounds test.
    const int32_t x = p.sx + centreX, y = p.sy + centreY;
    if (x > 0 && x < 319 && y > 0 && y < 190) PutPixel(int16_t(x), int16_t(y), 63, page);
  }
}

// For example, 1000 frames in 18200 ticks give 1000 x 29 / 1000, printed as 29.00.
std::string FrameRateLine(uint32_t frames, uint32_t elapsedTicks) {
  const Extended rate = Extended(frames) * 29 / (Extended(elapsedTicks) / 18.2L);
  return rt::FormatFixed(rate, 0, 2) + " Frames per second";
}

void MakeSnow() {
  rt::Randomize();
  constexpr size_t kHalf = kSnowPoints / 2;
  for (size_t i = 0; i < kHalf; ++i) {
    const int16_t x = int16_t(rt::Random(1000) - 500);
    const int16_t y = int16_t(rt::Random(1000) - 500);
    const int16_t z = int16_t(rt::Random(1000));
    snowPoints[i] = {x, y, z};
  }
  // The halves hold the same points; only the z offsets in DrawSceneCPicture set them 1000 apart.
  std::copy_n(snowPoints.begin(), kHalf, snowPoints.begin() + kHalf);
}

void DrawSceneCPicture(Single t, const SceneCMemory& memory, vga::ScreenPage sprite, vga::ScreenPage work) {
  const LitSceneArrays& arrays = memory.arrays;
  view.ProjectionScale = Single(rt::Cos(t) * 0.6L + 1);
  view.EyeDistance = 1200;
  const int16_t lift = TruncWord(rt::Cos(Extended(t) - 1) * 100);
  MeshWork mesh = arrays.mesh;
  mesh.CentreX = 160;
  mesh.CentreY = TruncWord(rt::Cos(Extended(t) / 3) * 300 + 300);
  view.AngleX = CameraAngleX(t);
  view.AngleY = HalfDegreesToRadians(Single(rt::Sin(Extended(t) / 3) * 10));
  view.AngleZ = HalfDegreesToRadians(Single(Extended(t) * 100));
  // Must precede every TransformVertices below, which uses the stored factors without refreshing
  // them. The rotated (1, 1, 1) also serves as the tree's light vector.
  RotatePoint(view, 1, 1, 1);

  const data::Mesh& land = data::Landscape;
  TransformVertices(view, land.vertices, 0, int(land.vertices.size()) - 1, 0, lift, -300, arrays.projected);
  DrawMeshFlat(land.faces, int(land.faces.size()), arrays.projected, arrays.landscapeColours, mesh, work);
  const data::Mesh& tree = data::DecoratedTree;
  // Overwrites the landscape's projected vertices, so the landscape has to be drawn by now.
  TransformVertices(view, tree.vertices, 0, int(tree.vertices.size()) - 1, 0, lift, -300, arrays.projected);
  DrawMeshLit(tree.faces, int(tree.faces.size()), arrays.projected, kTreeMaterials, view.RotatedPoint,
              BrightnessRounding::NearestEven, mesh, work);

  DrawSideBands(work, true);
  vga::InterlaceShift(327, work);

  // Comes after the interlace shift, which therefore leaves the flakes in place, and before both
  // transforms, so the two halves use one scroll value.
  AdvanceSnow(t, state);
  const int half = int(kSnowPoints / 2);
  TransformVertices(view, snowPoints, 0, half - 1, 0, lift, int16_t(-300 - state.SnowScroll),
                    memory.snowProjected);
  // Fills the second half of snowProjected, since results keep their source index. As the scroll
  // nears 1000, this copy comes down to about where the first one began, which hides the restart.
  TransformVertices(view, snowPoints, half, int(kSnowPoints) - 1, 0, lift, int16_t(700 - state.SnowScroll),
                    memory.snowProjected);
  DrawSnow(memory.snowProjected, mesh.CentreX, mesh.CentreY, work);

  DrawSideBands(work, false);
  DrawCaptions(SceneCCaptions(t, state.Captions), sprite, work);
}

void RunSceneC() {
  // Clears the caption limits and the snow's base, which would otherwise carry over from an
  // earlier run.
  state = SceneCState{};
  view = View{};
  // Taken before the first allocation, so the one Release after the loop gives back the arrays,
  // the snow and both pages together.
  const pc::FarPtr mark = rt::Mark();
  SceneCMemory memory;
  memory.arrays = AllocateLitSceneArrays(data::Landscape.faces.size(), data::Landscape.vertices.size());
  memory.snowProjected = {reinterpret_cast<ProjectedVertex*>(
                              pc::Ptr(rt::GetMem(uint32_t(kSnowPoints * sizeof(ProjectedVertex))))),
                          kSnowPoints};
  const vga::ScreenPage sprite = vga::AllocatePage();
  BlackPalette();
  CopySpriteSheet(sprite);
  const vga::ScreenPage work = vga::AllocatePage();
  LandscapeFaceColours(data::Landscape, memory.arrays.landscapeColours);
  MakeSnow();
  WritePalette();
  vga::SavePalette();
  state.SceneTime = kSetUpTime;
  // Read last, so the set-up counts neither in t nor in the frame rate.
  state.StartTicks = timer::ReadTickCount();

  do {
    DrawFrame(memory, sprite, work);
  } while (!(player::OrderPosition > kFadeOutAfter && state.FadeLevel >= 62));

  rt::Release(mark);
  timer::RemoveTimer();
  vga::SetVideoMode(vga::kTextMode);
  const uint32_t elapsed = timer::ReadTickCount() - state.StartTicks;
  rt::WriteLn(FrameRateLine(state.FrameCount, elapsed));
}

}  // namespace scenes
