// The window's CPU scaling: the picture as a whole-number enlargement shrunk
// linearly, the way a GPU filters it, into the view's rectangle and nowhere
// else; and the VGA's frame packed into the window's pixel layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/view/picture_scaler.h"

namespace host {
namespace {

// Checks the CPU scaler and the frame packer against plain, slow reckonings of the same result.
// Noise fills a picture from a seed, LayOutView places it, and PictureScaler draws it into a byte
// buffer that is then compared with Reference byte by byte. A scaler remembers what it last drew,
// so the test of partial drawing keeps one scaler and one output buffer through its calls, the
// first of them a full drawing. PackFrame is held to RenderFrame's colours, shifted into place.
PackedPicture Noise(int width, int height, uint32_t seed) {
  PackedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(size_t(width) * size_t(height));
  for (uint32_t& pixel : picture.pixels) {
    seed = seed * 1103515245u + 12345u;
    // The shift binds before the OR: the upper 24 bits of the seed become the three low bytes, and
    // the top byte stays 0xFF.
    pixel = 0xFF000000 | seed >> 8;
  }
  return picture;
}

int Byte(uint32_t pixel, int index) { return int((pixel >> (8 * index)) & 0xFF); }

// The two steps as the window's GPU takes them, in doubles: every pixel
// repeated scaleX x scaleY times, then each view pixel's centre sampled
// linearly between the four nearest of those.
double Reference(const PackedPicture& picture, const ViewLayout& view, int x, int y, int byte) {
  const int scaledWidth = picture.width * view.scaleX, scaledHeight = picture.height * view.scaleY;
  auto at = [](int i, int scaled, int size) {
    // Pixel centres are mapped, not corners. With 640 enlarged pixels shown on 1280, i = 1 gives
    // 1.5 * 640 / 1280 - 0.5 = 0.25, a quarter of the way from pixel 0 to pixel 1. i = 0 gives
    // -0.25, which the clamp turns into 0, so the edge pixel is repeated rather than read past.
    return std::clamp((i + 0.5) * scaled / size - 0.5, 0.0, double(scaled - 1));
  };
  const double u = at(x, scaledWidth, view.width), v = at(y, scaledHeight, view.height);
  const int u0 = int(u), v0 = int(v);
  // At the far edge u0 is already the last pixel; the min keeps its neighbour inside the picture,
  // where its weight is 0.
  const int u1 = std::min(u0 + 1, scaledWidth - 1), v1 = std::min(v0 + 1, scaledHeight - 1);
  auto texel = [&](int su, int sv) {
    // Dividing by the scale undoes the enlargement: at scaleX 2, enlarged columns 6 and 7 both
    // read picture column 3, so the enlarged picture need not be built.
    return double(Byte(picture.pixels[size_t(sv / view.scaleY) * size_t(picture.width) + size_t(su / view.scaleX)], byte));
  };
  const double fu = u - u0, fv = v - v0;
  return (texel(u0, v0) * (1 - fu) + texel(u1, v0) * fu) * (1 - fv) + (texel(u0, v1) * (1 - fu) + texel(u1, v1) * fu) * fv;
}

TEST(PictureScaler, DrawsWhatLinearFilteringOfTheWholeNumberEnlargementShowsAndNothingElse) {
  const struct {
    const char* what;
    int pictureWidth, pictureHeight, outputWidth, outputHeight;
    Aspect aspect;
  } cases[] = {
      {"mode 13h at scale 2", 320, 200, 1280, 960, Aspect::FourThree},
      {"text at scale 2", 720, 400, 1280, 960, Aspect::FourThree},
      {"mode 13h pillarboxed", 320, 200, 1366, 768, Aspect::FourThree},
      {"text letterboxed", 720, 400, 1001, 1000, Aspect::FourThree},
      {"text with square pixels, exactly twice", 720, 400, 1440, 800, Aspect::Square},
      {"mode 13h with square pixels", 320, 200, 997, 700, Aspect::Square},
      {"smaller than the picture", 720, 400, 300, 200, Aspect::FourThree},
  };
  // A picture pixel written astray shows against this filler, since its top byte is 0xFF.
  constexpr uint8_t kUntouched = 0xA5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PackedPicture picture = Noise(c.pictureWidth, c.pictureHeight, 7);
    const ViewLayout view = LayOutView(c.outputWidth, c.outputHeight, picture.width, picture.height, c.aspect);
    // Rows wider than the output and one pixel off their 16-byte alignment,
    // as a window's surface may be.
    const int pitch = (c.outputWidth + 3) * 4;
    std::vector<uint8_t> output(size_t(pitch) * size_t(c.outputHeight) + 4, kUntouched);
    // Draw takes the address of the view's top left pixel, not the buffer's, so the view's offset
    // is added here, after the 4 bytes that spoil the alignment.
    uint8_t* corner = output.data() + 4 + size_t(view.y) * size_t(pitch) + size_t(view.x) * 4;
    PictureScaler scaler;
    scaler.Draw(picture, view, corner, pitch, true);

    int worst = 0;
    size_t outside = 0;
    for (int y = 0; y < c.outputHeight; ++y) {
      // Runs on through the three spare pixels of the row, so that writing past the output's right
      // edge counts as outside too.
      for (int x = 0; x < c.outputWidth + 3; ++x) {
        const uint8_t* pixel = output.data() + 4 + size_t(y) * size_t(pitch) + size_t(x) * 4;
        const bool inView = x >= view.x && x < view.x + view.width && y >= view.y && y < view.y + view.height;
        if (!inView) {
          outside += std::count_if(pixel, pixel + 4, [](uint8_t b) { return b != kUntouched; });
          continue;
        }
        for (int byte = 0; byte < 4; ++byte) {
          const double expected = Reference(picture, view, x - view.x, y - view.y, byte);
          // The difference is rounded before it is compared: 2.4 counts as 2 and passes, 2.5
          // counts as 3 and fails.
          worst = std::max(worst, int(std::lround(std::abs(pixel[byte] - expected))));
        }
      }
    }
    EXPECT_EQ(outside, 0u) << "bytes written outside the view";
    // Weights in 256ths, and a rounding after each direction.
    EXPECT_LE(worst, 2) << "off by more than rounding";
  }
}

TEST(PictureScaler, DrawsAgainOnlyTheRowsThatShowWhatChanged) {
  PackedPicture picture = Noise(720, 400, 3);
  const ViewLayout view = LayOutView(1280, 960, picture.width, picture.height, Aspect::FourThree);
  const int pitch = view.width * 4;
  std::vector<uint8_t> output(size_t(pitch) * size_t(view.height));
  PictureScaler scaler;
  // This full drawing fills the buffer and gives the scaler the picture that later calls with
  // false are compared with.
  ASSERT_EQ(scaler.Draw(picture, view, output.data(), pitch, true).size(), 1u);
  EXPECT_TRUE(scaler.Draw(picture, view, output.data(), pitch, false).empty()) << "nothing changed";

  // One text line blinks: its band of the view, and a row of blending on
  // either side, is all that is drawn.
  for (int row = 48; row < 64; ++row) {
    std::fill_n(picture.pixels.begin() + row * picture.width, picture.width, 0xFF123456u);
  }
  // Copied after the picture changes but before it is drawn, so it still holds the old drawing for
  // the rows outside the band.
  std::vector<uint8_t> before = output;
  std::vector<RowSpan> spans = scaler.Draw(picture, view, output.data(), pitch, false);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_LE(spans[0].first, 48 * 960 / 400);
  EXPECT_GE(spans[0].end, 64 * 960 / 400);
  // In whole numbers the band must start at row 115 or above (48 * 960 / 400), end at 153 or
  // below, and be no more than 38 + 2 = 40 rows high. The end is exclusive.
  EXPECT_LE(spans[0].end - spans[0].first, 16 * 960 / 400 + 2);
  std::vector<uint8_t> expected(output.size());
  // A new scaler has drawn nothing before, so its full drawing is independent of the partial one
  // it checks.
  PictureScaler().Draw(picture, view, expected.data(), pitch, true);
  EXPECT_TRUE(output == expected) << "the band drawn is as a whole drawing has it";
  for (int y = 0; y < view.height; ++y) {
    const bool inSpan = y >= spans[0].first && y < spans[0].end;
    const size_t at = size_t(y) * size_t(pitch);
    if (!inSpan && !std::equal(before.begin() + ptrdiff_t(at), before.begin() + ptrdiff_t(at) + pitch,
                               output.begin() + ptrdiff_t(at))) {
      ADD_FAILURE() << "row " << y << " outside the band changed";
    }
  }
  EXPECT_EQ(scaler.Draw(picture, view, output.data(), pitch, true).size(), 1u) << "everything, when asked";
}

TEST(PictureScaler, PacksTheFrameAsTheRendererDrawsItInTheWindowsLayout) {
  auto frame = std::make_unique<pc::VgaFrame>();
  // A VGA palette component has six bits, hence values of 0 to 63.
  for (size_t i = 0; i < frame->dac.size(); ++i) frame->dac[i] = uint8_t((i * 7) & 63);
  // The i / 320 term makes rows differ: 320 * 13 is 64 modulo 256, so without it the pattern would
  // repeat every four rows.
  for (size_t i = 0; i < frame->graphics.size(); ++i) frame->graphics[i] = uint8_t(i * 13 + i / 320);
  for (size_t i = 0; i < frame->text.size(); ++i) frame->text[i] = uint8_t(i * 5 + 1);
  const PixelLayout layouts[] = {{16, 8, 0, 0xFF000000}, {0, 8, 16, 0xFF000000}, {24, 16, 8, 0x000000FF}};
  for (const uint8_t mode : {uint8_t(0x13), uint8_t(0x03)}) {
    frame->mode = mode;
    const Image rgb = RenderFrame(*frame);
    for (const PixelLayout& layout : layouts) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", red at bit " + std::to_string(layout.redShift));
      Image scratch;
      PackedPicture packed;
      PackFrame(*frame, layout, scratch, packed);
      // The sizes must agree before the loop, which indexes the RGB bytes by the packed picture's
      // pixel count.
      ASSERT_EQ(packed.width, rgb.width);
      ASSERT_EQ(packed.height, rgb.height);
      size_t wrong = 0;
      for (size_t i = 0; i < packed.pixels.size(); ++i) {
        // Each byte is widened to uint32_t first; as a plain int, a red of 200 shifted by 24 would
        // not fit.
        const uint32_t expected = layout.opaque | uint32_t(rgb.rgb[i * 3]) << layout.redShift |
                                  uint32_t(rgb.rgb[i * 3 + 1]) << layout.greenShift |
                                  uint32_t(rgb.rgb[i * 3 + 2]) << layout.blueShift;
        wrong += packed.pixels[i] != expected;
      }
      EXPECT_EQ(wrong, 0u);
    }
  }
}

}  // namespace
}  // namespace host
