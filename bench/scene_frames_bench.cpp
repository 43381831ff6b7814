// One frame of each scene on one core with no retrace wait, side by side:
// scene A's trails, scene B's landscape and snowman, scene C's landscape,
// tree and snow, each with its captions, page passes and the copy to the
// screen. The parts of a lit frame apart show where its time goes.
#include <benchmark/benchmark.h>

#include <span>

#include "data/scene_models.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "rt/runtime.h"
#include "scenes/lit_scene.h"
#include "scenes/scene_a.h"
#include "scenes/scene_b.h"
#include "scenes/scene_c.h"
#include "scenes/transform.h"
#include "vga/draw.h"
#include "vga/screen.h"

namespace {

struct Pages {
  vga::ScreenPage sprite = 0, work = 0;
};

Pages BootWithPages() {
  pc::Boot(pc::Config{});
  Pages pages;
  pages.sprite = vga::AllocatePage();
  pages.work = vga::AllocatePage();
  scenes::CopySpriteSheet(pages.sprite);
  return pages;
}

template <typename T>
std::span<T> HeapSpan(size_t count) {
  return {reinterpret_cast<T*>(pc::Ptr(rt::GetMem(uint32_t(count * sizeof(T))))), count};
}

scenes::LitSceneArrays LitArrays(const data::Mesh& largest) {
  const scenes::LitSceneArrays arrays =
      scenes::AllocateLitSceneArrays(std::max(largest.faces.size(), data::Landscape.faces.size()),
                                     largest.vertices.size());
  scenes::LandscapeFaceColours(data::Landscape, arrays.landscapeColours);
  return arrays;
}

// Scene time walks at 70 frames a second through the scene's whole timeline,
// so the camera takes every view and the captions every state.
struct SceneClock {
  float secondsPerUnit, end;
  float t = 0;
  float Next() {
    t += 1.0f / 70 / secondsPerUnit;
    if (t > end) t = 0;
    return t;
  }
};

void Rate(benchmark::State& run) {
  run.counters["frames/s"] = benchmark::Counter(double(run.iterations()), benchmark::Counter::kIsRate);
}

void SceneAFrame(benchmark::State& run) {
  const Pages pages = BootWithPages();
  const auto projected = HeapSpan<scenes::ProjectedVertex>(scenes::kSceneAProjectedEntries);
  SceneClock clock{0.945f, 27};
  for (auto _ : run) {
    scenes::DrawSceneAPicture(clock.Next(), projected, pages.sprite, pages.work);
    vga::CopyPage(pages.work, vga::VgaSegment);
  }
  Rate(run);
}
BENCHMARK(SceneAFrame)->Unit(benchmark::kMicrosecond);

void SceneBFrame(benchmark::State& run) {
  const Pages pages = BootWithPages();
  const scenes::LitSceneArrays arrays = LitArrays(data::SnowmanAndFirs);
  SceneClock clock{3.78f, 19};
  for (auto _ : run) {
    const float t = clock.Next();
    scenes::DrawSkyBackground(pages.work);
    scenes::DrawSceneBPicture(t, arrays, pages.sprite, pages.work);
    vga::CopyPage(pages.work, vga::VgaSegment);
  }
  Rate(run);
}
BENCHMARK(SceneBFrame)->Unit(benchmark::kMicrosecond);

void SceneCFrame(benchmark::State& run) {
  const Pages pages = BootWithPages();
  scenes::SceneCMemory memory;
  memory.arrays = LitArrays(data::Landscape);
  memory.snowProjected = HeapSpan<scenes::ProjectedVertex>(scenes::kSnowPoints);
  scenes::MakeSnow();
  SceneClock clock{1.89f, 27};
  for (auto _ : run) {
    const float t = clock.Next();
    scenes::DrawSkyBackground(pages.work);
    scenes::DrawSceneCPicture(t, memory, pages.sprite, pages.work);
    vga::CopyPage(pages.work, vga::VgaSegment);
  }
  Rate(run);
}
BENCHMARK(SceneCFrame)->Unit(benchmark::kMicrosecond);

// The parts of a lit frame: the transforms of scene B's two meshes alone...
void SceneBTransformsOnly(benchmark::State& run) {
  BootWithPages();
  const scenes::LitSceneArrays arrays = LitArrays(data::SnowmanAndFirs);
  scenes::View view;
  view.EyeDistance = 1200;
  view.ProjectionScale = 1.3f;
  SceneClock clock{3.78f, 19};
  for (auto _ : run) {
    view.AngleZ = clock.Next();
    view.AngleX = 1.4f;
    scenes::RotatePoint(view, 1, 1, 1);
    for (const data::Mesh* m : {&data::Landscape, &data::SnowmanAndFirs})
      scenes::TransformVertices(view, m->vertices, 0, int(m->vertices.size()) - 1, 0, 0, -300, arrays.projected);
    benchmark::DoNotOptimize(arrays.projected.data());
  }
  Rate(run);
}
BENCHMARK(SceneBTransformsOnly)->Unit(benchmark::kMicrosecond);

// ...and the page work every lit frame does whatever it shows: the sky, the
// bands, the interlace shift and the copy to the screen.
void LitFramePagePasses(benchmark::State& run) {
  const Pages pages = BootWithPages();
  for (auto _ : run) {
    scenes::DrawSkyBackground(pages.work);
    scenes::DrawSideBands(pages.work, true);
    vga::InterlaceShift(324, pages.work);
    vga::CopyPage(pages.work, vga::VgaSegment);
  }
  Rate(run);
}
BENCHMARK(LitFramePagePasses)->Unit(benchmark::kMicrosecond);

}  // namespace
