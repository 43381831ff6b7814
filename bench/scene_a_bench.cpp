// One frame of scene A on one core: the 16 transforms and silhouettes, the
// captions, the darken, blur and interlace passes, and the copy to the screen.
#include <benchmark/benchmark.h>

#include <span>

#include "pc/machine.h"
#include "pc/memory.h"
#include "rt/runtime.h"
#include "scenes/scene_a.h"
#include "vga/draw.h"
#include "vga/screen.h"
#include "vga/sprite_sheet.h"

namespace {

struct SceneAPages {
  std::span<scenes::ProjectedVertex> projected;
  vga::ScreenPage sheet = 0, work = 0;
};

SceneAPages SetUpMachine() {
  pc::Boot(pc::Config{});
  SceneAPages pages;
  const pc::FarPtr block = rt::GetMem(uint32_t(scenes::kSceneAProjectedEntries * sizeof(scenes::ProjectedVertex)));
  pages.projected = {reinterpret_cast<scenes::ProjectedVertex*>(pc::Ptr(block)), scenes::kSceneAProjectedEntries};
  pages.sheet = vga::AllocatePage();
  pages.work = vga::AllocatePage();
  vga::ShowSpriteSheet();
  vga::CopyPage(vga::VgaSegment, pages.sheet);
  return pages;
}

// Walks scene time at 70 frames a second through the caption windows, so the
// trails take every shape and size they take in the scene.
void SceneAFrame(benchmark::State& run) {
  const SceneAPages pages = SetUpMachine();
  float t = 0;
  for (auto _ : run) {
    scenes::DrawSceneAPicture(t, pages.projected, pages.sheet, pages.work);
    vga::CopyPage(pages.work, vga::VgaSegment);
    t += 1.0f / 70 / 0.945f;
    if (t > 27) t = 0;
  }
  run.counters["frames/s"] = benchmark::Counter(double(run.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SceneAFrame)->Unit(benchmark::kMicrosecond);

// The page passes alone, for comparison with the whole frame.
void SceneAPagePasses(benchmark::State& run) {
  const SceneAPages pages = SetUpMachine();
  for (auto _ : run) {
    scenes::DarkenPage(pages.work);
    vga::BlurPage(pages.work);
    vga::InterlaceShift(3, pages.work);
    vga::CopyPage(pages.work, vga::VgaSegment);
  }
  run.counters["frames/s"] = benchmark::Counter(double(run.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SceneAPagePasses)->Unit(benchmark::kMicrosecond);

}  // namespace
