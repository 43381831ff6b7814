// The window's CPU scaling, one picture into one view, for the views the
// window has at its usual sizes: what drawing without a GPU costs a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/view/picture_scaler.h"

namespace {

host::PackedPicture Noise(int width, int height) {
  host::PackedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(size_t(width) * size_t(height));
  uint32_t seed = 12345;
  for (uint32_t& pixel : picture.pixels) {
    seed = seed * 1103515245u + 12345u;
    pixel = 0xFF000000 | seed >> 8;
  }
  return picture;
}

// Arguments: the picture's width and height, the output's width and height.
void BM_Draw(benchmark::State& state) {
  const host::PackedPicture picture = Noise(int(state.range(0)), int(state.range(1)));
  const int outputWidth = int(state.range(2)), outputHeight = int(state.range(3));
  const host::ViewLayout view =
      host::LayOutView(outputWidth, outputHeight, picture.width, picture.height, host::Aspect::FourThree);
  std::vector<uint8_t> output(size_t(outputWidth) * size_t(outputHeight) * 4);
  host::PictureScaler scaler;
  for (auto _ : state) {
    scaler.Draw(picture, view, output.data(), outputWidth * 4, true);
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Draw)
    ->ArgNames({"w", "h", "out_w", "out_h"})
    ->Args({320, 200, 1280, 960})    // mode 13h in the window at scale 2
    ->Args({720, 400, 1280, 960})    // the text screen likewise
    ->Args({320, 200, 1920, 1080})   // fullscreen on a 1080p display
    ->Unit(benchmark::kMicrosecond);

}  // namespace
