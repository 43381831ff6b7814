// Raw YUV4MPEG2 video: a header, then 4:2:0 frames in BT.601 studio range.
#include "host/exports/y4m_writer.h"

#include <cstring>

namespace host {
namespace {

// The weights sum to 220, so white gives (220 * 255 + 128) >> 8 = 219, plus 16 = 235, and black
// gives 16.
uint8_t Luma(int r, int g, int b) { return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16); }
// The weights cancel out, so any grey gives exactly 128. Pure blue reaches 240 and pure yellow 16:
// the sum may be negative before the shift, which rounds down.
uint8_t BlueDifference(int r, int g, int b) {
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
  out.insert(out.end(), kFrame, kFrame + 6);
  const size_t w = size_t(image.width), h = size_t(image.height);
  const size_t start = out.size();
  // For 640 x 400 this adds 256000 + 2 * 64000 bytes after the marker. The plane pointers below
  // are taken only after this resize, since it may move the buffer.
  out.resize(start + w * h + 2 * (w / 2) * (h / 2));
  // Plain pointers: stores through a vector's bytes would make the compiler
  // reload everything after each one.
  const uint8_t* px = image.rgb.data();
  uint8_t* luma = out.data() + start;
  uint8_t* cb = luma + w * h;
  uint8_t* cr = cb + (w / 2) * (h / 2);
  for (size_t i = 0; i < w * h; ++i) luma[i] = Luma(px[3 * i], px[3 * i + 1], px[3 * i + 2]);
  for (size_t y = 0; y < h / 2; ++y) {
    const uint8_t* top = px + 2 * y * w * 3;
    const uint8_t* bottom = top + w * 3;
    for (size_t x = 0; x < w / 2; ++x) {
      const size_t at = 6 * x;
      // The 2 added before dividing rounds to the nearest: 10, 10, 11 and 11 sum to 42, and 44 / 4
      // = 11.
      const int r = (top[at] + top[at + 3] + bottom[at] + bottom[at + 3] + 2) / 4;
      const int g = (top[at + 1] + top[at + 4] + bottom[at + 1] + bottom[at + 4] + 2) / 4;
      const int b = (top[at + 2] + top[at + 5] + bottom[at + 2] + bottom[at + 5] + 2) / 4;
      *cb++ = BlueDifference(r, g, b);
      *cr++ = RedDifference(r, g, b);
    }
  }
}

size_t Y4mFrameBytes(int width, int height) {
  const size_t w = size_t(width), h = size_t(height);
  return 6 + w * h + 2 * (w / 2) * (h / 2);
}

// Four equal colours average to themselves, (4c + 2) / 4 = c, so the planes match what
// AppendY4mFrame makes of the doubled picture.
void WriteY4mFrameDoubled(const uint8_t* indices, int width, int height,
                          const std::array<std::array<uint8_t, 3>, 256>& palette, uint8_t* out) {
  // Each colour's three components in one word: luma, blue and red difference.
  std::array<uint32_t, 256> planes;
  // Converting the 256 palette entries first leaves one table read per pixel, 64000 of them for
  // 320 x 200.
  for (size_t i = 0; i < 256; ++i) {
    const int r = palette[i][0], g = palette[i][1], b = palette[i][2];
    planes[i] = uint32_t(Luma(r, g, b)) | uint32_t(BlueDifference(r, g, b)) << 8 |
                uint32_t(RedDifference(r, g, b)) << 16;
  }
  std::memcpy(out, "FRAME\n", 6);
  const size_t w = size_t(width), h = size_t(height);
  uint8_t* const luma = out + 6;
  // The doubled picture has 2w * 2h luma bytes, and each chroma plane is half that across and
  // down: w * h.
  uint8_t* __restrict cb = luma + 4 * w * h;
  uint8_t* __restrict cr = cb + w * h;
  for (size_t row = 0; row < h; ++row, indices += w, cb += w, cr += w) {
    // One source row fills two luma rows of 2 * w bytes, hence the step of 4 * w.
    uint8_t* __restrict top = luma + 4 * w * row;
    for (size_t x = 0; x < w; ++x) {
      const uint32_t colour = planes[indices[x]];
      // A luma of 0xEB becomes 0xEBEB; both bytes are equal, so the machine's byte order does not
      // matter.
      const uint16_t doubled = uint16_t((colour & 0xFF) * 0x0101);   // the pixel twice across
      std::memcpy(top + 2 * x, &doubled, 2);
      cb[x] = uint8_t(colour >> 8);
      cr[x] = uint8_t(colour >> 16);
    }
    std::memcpy(top + 2 * w, top, 2 * w);   // the row below is the same
  }
}

}  // namespace host
