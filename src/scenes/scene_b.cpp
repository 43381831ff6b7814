// Scene B: the snowman and his firs stand on the landscape while the camera
// swings up and down and circles them; a heading and the greeted groups'
// names drop in three at a time and slide away. The palette fades in, and
// out again when the music says so; then the screen goes black until the
// music moves on to the last scene.
#include "scenes/scene_b.h"

#include <algorithm>

#include "data/scene_models.h"
#include "pc/cpu.h"
#include "player/player.h"
#include "scenes/transform.h"
#include "timer/timer.h"
#include "vga/draw.h"

namespace scenes {
namespace {

using rt::Extended;
using rt::Single;

constexpr Extended kTicksPerUnit = 2000;
constexpr Single kSetUpTime = 1.26f;        // what t holds until the first frame sets it
constexpr uint16_t kFadeOutAfter = 13;      // the fade-out starts above this position
constexpr uint16_t kEndPosition = 15;       // the frames end here
constexpr uint16_t kReturnPosition = 16;    // and the scene returns here
constexpr int kSkySpread = 10, kSkyDepth = 20;

SceneBState state;   // the scene's progress
View view;           // the camera

Single CameraAngleX(Single t) { return HalfDegreesToRadians(Single(rt::Cos(Extended(t) / 2) * 20 + 160)); }

void WritePalette() {
  WriteGreys();
  WriteRamp(65, 32, [](int c) { return std::array<int, 3>{0, 10 + rt::Trunc(c / 1.5L), 0}; });
  WriteRamp(97, 32, [](int c) { return std::array<int, 3>{10 + rt::Trunc(c / 2.5L), 10 + rt::Trunc(c / 2.5L), 0}; });
  WriteRamp(129, 16, [](int c) { return std::array<int, 3>{20 + 2 * c, 0, 0}; });
  WriteRamp(145, 32, [](int c) {
    return std::array<int, 3>{10 + rt::Trunc(c / 3.5L), 10 + rt::Trunc(c / 3.5L), 10 + rt::Trunc(c / 2.5L)};
  });
  WriteSkyRamp(CameraAngleX(kSetUpTime), kSkySpread, kSkyDepth);
  WriteRamp(240, 16, [](int) { return std::array<int, 3>{0, 0, 0}; });
}

const LitSceneTiming kTiming{kTicksPerUnit, 10, kFadeOutAfter, 30, CameraAngleX, kSkySpread, kSkyDepth};

void DrawFrame(const LitSceneArrays& arrays, vga::ScreenPage sprite, vga::ScreenPage work) {
  DrawLitFrame(state, kTiming, [&](Single t) { DrawSceneBPicture(t, arrays, sprite, work); }, work);
  ++state.Frames;
}

}  // namespace

const MeshMaterial kSnowmanMaterials[6] = {
    {0, 377, 17, 64, Filler::Wide},             // firs
    {378, 537, 15, 96, Filler::Narrow},         // arms
    {538, 1777, 32, 0, Filler::Narrow},         // body
    {1778, 1801, 5, 128, Filler::Narrow},       // nose
    {1802, 1927, 17, kCoalRamp, Filler::Narrow},  // coal eyes and mouth
    {1928, 1967, 10, 144, Filler::Narrow},      // hat
};

const SceneBState& SceneBProgress() { return state; }

CaptionList SceneBCaptions(Single t, SceneBState& s) {
  CaptionList list;
  const auto drop = [](Single d) { return TruncWord(d); };
  if (t > 2) {
    if (s.HeadingDrop < 20) s.HeadingDrop = Single((Extended(t) - 2) * 100);
    list.Add({50, int16_t(drop(s.HeadingDrop) - 10), 180, 39, 124, 18, 30});
  }
  if (t < 9) {
    s.GroupDrop = t > 8 ? Single((Extended(t) - 8) * 200) : 0;
    const int16_t y = drop(s.GroupDrop);
    if (t > 4) list.Add({50, int16_t(y + 40), 0, 58, 184, 18, 45});
    if (t > 5) list.Add({50, int16_t(y + 60), 196, 58, 69, 18, 45});
    if (t > 6) list.Add({50, int16_t(y + 80), 0, 77, 76, 17, 45});
  }
  if (t > 9 && t < 14) {
    s.GroupDrop = t > 13 ? Single((Extended(t) - 13) * 200) : 0;
    const int16_t y = drop(s.GroupDrop);
    if (t > 10) list.Add({50, int16_t(y + 40), 90, 77, 77, 17, 45});
    if (t > 11) list.Add({50, int16_t(y + 60), 178, 77, 122, 17, 45});
    if (t > 12) list.Add({50, int16_t(y + 80), 0, 96, 43, 18, 45});
  }
  if (t > 14 && t < 18) {
    if (t > 16) {
      s.GroupDrop = Single((Extended(t) - 16) * 200);
      s.HeadingDrop = Single((Extended(t) - 16) * 200);
    } else {
      s.GroupDrop = 0;
    }
    const int16_t y = drop(s.GroupDrop);
    list.Add({50, int16_t(y + 40), 56, 96, 129, 18, 45});
    if (t > 15) list.Add({50, int16_t(y + 60), 199, 96, 86, 18, 45});
  }
  return list;
}

void DrawSceneBPicture(Single t, const LitSceneArrays& arrays, vga::ScreenPage sprite, vga::ScreenPage work) {
  view.ProjectionScale = Single(rt::Cos(t) * 0.5L + 1.3L);
  view.EyeDistance = 1200;
  const Extended lift = rt::Cos(t) * 300 + rt::Sin(Extended(t) / 6 + 2) * 30;
  view.AngleX = CameraAngleX(t);
  view.AngleY = HalfDegreesToRadians(Single(rt::Sin(Extended(t) / 3) * 20));
  view.AngleZ = HalfDegreesToRadians(
      Single((rt::Sin(Extended(t) / 4) * 20 + 100) * Extended(t) + rt::Cos(Extended(t) / 2) * 30));
  MeshWork mesh = arrays.mesh;
  mesh.CentreX = 160;
  mesh.CentreY = int16_t(rt::Trunc(rt::Cos(Extended(t) / 4) * 10) - rt::Trunc(rt::Cos(Extended(t) / 2) * 30 + 80));
  RotatePoint(view, 1, 1, 1);
  const int16_t offsetY = TruncWord(lift);

  const data::Mesh& land = data::Landscape;
  TransformVertices(view, land.vertices, 0, int(land.vertices.size()) - 1, 0, offsetY, -300, arrays.projected);
  DrawMeshFlat(land.faces, int(land.faces.size()), arrays.projected, arrays.landscapeColours, mesh, work);
  const data::Mesh& snowman = data::SnowmanAndFirs;
  TransformVertices(view, snowman.vertices, 0, int(snowman.vertices.size()) - 1, 0, offsetY, -300,
                    arrays.projected);
  DrawMeshLit(snowman.faces, int(snowman.faces.size()), arrays.projected, kSnowmanMaterials, view.RotatedPoint,
              BrightnessRounding::TowardZero, mesh, work);

  DrawSideBands(work, true);
  vga::InterlaceShift(int16_t(321 + rt::Trunc(rt::Cos(t) * 2 + 3)), work);
  vga::VerticalLine(318, 0, 199, 0, work);
  DrawCaptions(SceneBCaptions(t, state), sprite, work);
}

void RunSceneB() {
  state = SceneBState{};
  view = View{};
  const pc::FarPtr mark = rt::Mark();
  const vga::ScreenPage sprite = vga::AllocatePage();
  BlackPalette();
  CopySpriteSheet(sprite);
  const vga::ScreenPage work = vga::AllocatePage();
  const LitSceneArrays arrays =
      AllocateLitSceneArrays(data::SnowmanAndFirs.faces.size(), data::SnowmanAndFirs.vertices.size());
  LandscapeFaceColours(data::Landscape, arrays.landscapeColours);
  WritePalette();
  vga::SavePalette();
  state.SceneTime = kSetUpTime;
  state.StartTicks = timer::ReadTickCount();

  // Ends at position 15, or past it should the song ever skip that one.
  do {
    DrawFrame(arrays, sprite, work);
  } while (player::OrderPosition < kEndPosition);

  rt::Release(mark);
  vga::ClearPage(vga::VgaSegment);
  while (player::OrderPosition < kReturnPosition) pc::Poll();
}

}  // namespace scenes
