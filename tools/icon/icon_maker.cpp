// Draws the desktop icon from the show's own sprite sheet: the "SNOW" logo,
// its edge levels blended from the snowflakes' cream into scene A's night
// blue, with a few flakes around it. Drawn at 256 pixels with the logo's
// pixels enlarged by a whole number (sharp, as the show's), then shrunk by
// area for the smaller sizes.
//
//   icon-maker FOLDER      writes FOLDER/snow-48.png, snow-128.png, snow-256.png
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/sprite_layout.h"
#include "data/sprite_sheet_pixels.h"
#include "host/exports/png_writer.h"

namespace {

constexpr int kSheetWidth = 320;
constexpr int kLarge = 256;
constexpr int kLogoScale = 2;
constexpr host::Rgb kNight = {0, 0, 81};        // scene A's sky
constexpr host::Rgb kSnow = {238, 234, 200};    // the flakes' lit face

// How much of the letter a sheet value is: 16 the body, 13..3 its edges.
double Ink(uint8_t value) {
  switch (value) {
    case 16: return 1.0;
    case 13: return 0.8;
    case 11: return 0.62;
    case 5: return 0.36;
    case 3: return 0.18;
    default: return 0.0;
  }
}

host::Rgb Blend(const host::Rgb& under, const host::Rgb& over, double share) {
  host::Rgb out{};
  for (size_t c = 0; c < 3; ++c) out[c] = uint8_t(under[c] + (over[c] - under[c]) * share + 0.5);
  return out;
}

void Put(host::Image& image, int x, int y, const host::Rgb& colour) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  std::copy(colour.begin(), colour.end(), image.rgb.begin() + (size_t(y) * image.width + x) * 3);
}

host::Image DrawLarge() {
  host::Image image{kLarge, kLarge, {}};
  image.rgb.resize(size_t(kLarge) * kLarge * 3);
  // The sky darkens toward the top, as the scene's does behind the flakes.
  for (int y = 0; y < kLarge; ++y)
    for (int x = 0; x < kLarge; ++x) Put(image, x, y, Blend({0, 0, 40}, kNight, 0.4 + 0.6 * y / kLarge));
  // Flakes: small crosses of light at fixed places around the logo.
  constexpr std::array<std::array<int, 3>, 9> kFlakes = {{{34, 40, 3}, {92, 26, 2}, {170, 44, 3}, {222, 30, 2},
                                                           {28, 200, 2}, {84, 222, 3}, {150, 206, 2},
                                                           {214, 216, 3}, {240, 120, 2}}};
  for (const auto& [fx, fy, r] : kFlakes) {
    for (int d = -r; d <= r; ++d) {
      const double fade = 1.0 - 0.5 * std::abs(d) / r;
      for (int w = 0; w < 2; ++w) {
        Put(image, fx + d, fy + w, Blend(kNight, kSnow, fade));
        Put(image, fx + w, fy + d, Blend(kNight, kSnow, fade));
      }
    }
  }
  const data::Rect logo = data::kCaptions[0].box;
  const int left = (kLarge - logo.w * kLogoScale) / 2, top = (kLarge - logo.h * kLogoScale) / 2;
  for (int y = 0; y < logo.h; ++y) {
    for (int x = 0; x < logo.w; ++x) {
      const double ink = Ink(data::SpriteSheet[size_t(logo.y + y) * kSheetWidth + logo.x + x]);
      if (ink == 0.0) continue;
      for (int dy = 0; dy < kLogoScale; ++dy)
        for (int dx = 0; dx < kLogoScale; ++dx) {
          const int px = left + x * kLogoScale + dx, py = top + y * kLogoScale + dy;
          const size_t at = (size_t(py) * kLarge + px) * 3;
          const host::Rgb under = {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
          Put(image, px, py, Blend(under, kSnow, ink));
        }
    }
  }
  return image;
}

// `image` shrunk to size x size, each pixel the mean of the area it covers.
host::Image Shrink(const host::Image& image, int size) {
  host::Image out{size, size, std::vector<uint8_t>(size_t(size) * size * 3)};
  const double step = double(image.width) / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double sum[3] = {0, 0, 0}, area = 0;
      const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
      for (int sy = int(y0); sy < int(std::ceil(y1)); ++sy) {
        const double h = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
        for (int sx = int(x0); sx < int(std::ceil(x1)); ++sx) {
          const double w = (std::min(x1, sx + 1.0) - std::max(x0, double(sx))) * h;
          for (int c = 0; c < 3; ++c) sum[c] += w * image.rgb[(size_t(sy) * image.width + sx) * 3 + c];
          area += w;
        }
      }
      for (int c = 0; c < 3; ++c) out.rgb[(size_t(y) * size + x) * 3 + c] = uint8_t(sum[c] / area + 0.5);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon-maker FOLDER\n");
    return 2;
  }
  static_assert(data::kCaptions[0].id == "logo");
  const host::Image large = DrawLarge();
  for (const int size : {48, 128, 256}) {
    const std::filesystem::path file = std::filesystem::path(argv[1]) / ("snow-" + std::to_string(size) + ".png");
    std::string error;
    if (!host::WritePng(file, size == kLarge ? large : Shrink(large, size), {}, error)) {
      std::fprintf(stderr, "icon-maker: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
