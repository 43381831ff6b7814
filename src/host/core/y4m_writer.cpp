/*
 * Builds a YUV4MPEG2 stream in memory: a text header, then for each picture a FRAME line and three
 * planes, full-size luma followed by the blue and red differences at half the width and height.
 */
#include "host/core/y4m_writer.h"

namespace host {
namespace {

// Weights are in 256ths and 128 rounds: black gives 16, white (56100 + 128) >> 8 = 219, plus 16 =
// 235.
uint8_t Luma(int r, int g, int b) { return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16); }
uint8_t BlueDifference(int r, int g, int b) {
  // These weights sum to zero, as do the red ones, so a grey gives exactly 128.
  return uint8_t(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}
uint8_t RedDifference(int r, int g, int b) {
  return uint8_t(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

}  // namespace

std::string Y4mHeader(int width, int height, int framesPerSecond, PixelAspect aspect) {
  return "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F" +
         std::to_string(framesPerSecond) + ":1 Ip A" + std::to_string(aspect.across) + ":" +
         std::to_string(aspect.down) + " C420jpeg XYSCSS=420JPEG\n";
}

void AppendY4mFrame(const Image& image, std::vector<uint8_t>& out) {
  static constexpr char kFrame[] = "FRAME\n";
  // Six bytes leave out the array's terminating zero.
  out.insert(out.end(), kFrame, kFrame + 6);
  const int w = image.width, h = image.height;
  const size_t luma = out.size();
  const size_t chroma = size_t(w / 2) * size_t(h / 2);
  out.resize(luma + size_t(w) * size_t(h) + 2 * chroma);
  const uint8_t* px = image.rgb.data();
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    out[luma + i] = Luma(px[3 * i], px[3 * i + 1], px[3 * i + 2]);
  }
  // Taken after the resize, which may move the buffer.
  uint8_t* cb = &out[luma + size_t(w) * size_t(h)];
  uint8_t* cr = cb + chroma;
  for (int y = 0; y < h / 2; ++y) {
    for (int x = 0; x < w / 2; ++x) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const uint8_t* p = px + (size_t(2 * y + dy) * size_t(w) + size_t(2 * x + dx)) * 3;
          r += p[0];
          g += p[1];
          b += p[2];
        }
      }
      // Averages the 2 x 2 block, the added 2 rounding to nearest: a sum of 7 gives 2, not 1.
      r = (r + 2) / 4;
      g = (g + 2) / 4;
      b = (b + 2) / 4;
      *cb++ = BlueDifference(r, g, b);
      *cr++ = RedDifference(r, g, b);
    }
  }
}

}  // namespace host
