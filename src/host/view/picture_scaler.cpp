// The window's picture scaled by the CPU, as LayOutView places it, in one pass.
#include "host/view/picture_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {
namespace {

uint32_t Pack(uint8_t red, uint8_t green, uint8_t blue, const PixelLayout& layout) {
  return layout.opaque | uint32_t(red) << layout.redShift | uint32_t(green) << layout.greenShift |
         uint32_t(blue) << layout.blueShift;
}

// a and b mixed with `weight` 256ths of b, each of the four bytes on its own:
// two bytes at a time in the gaps between them, rounded to nearest.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t even = (((a & 0x00FF00FF) * keep + (b & 0x00FF00FF) * weight + 0x00800080) >> 8) & 0x00FF00FF;
  const uint32_t odd = (((a >> 8) & 0x00FF00FF) * keep + ((b >> 8) & 0x00FF00FF) * weight + 0x00800080) & 0xFF00FF00;
  return even | odd;
}

// Two rows mixed byte by byte, which compilers turn into 16-bit multiplies
// of many bytes at once.
void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, size_t words) {
  const auto* first = reinterpret_cast<const uint8_t*>(a);
  const auto* second = reinterpret_cast<const uint8_t*>(b);
  auto* target = reinterpret_cast<uint8_t*>(out);
  const uint16_t keep = uint16_t(256 - weight), take = uint16_t(weight);
  for (size_t i = 0; i < words * 4; ++i) {
    target[i] = uint8_t((uint16_t(first[i] * keep) + uint16_t(second[i] * take) + 128) >> 8);
  }
}

// A row of the view out to the window's memory. The window is far larger
// than the caches and nothing here reads it again: stores that bypass the
// caches do not first fetch what they overwrite, which halves the traffic.
void WriteRow(uint8_t* target, const uint32_t* row, size_t words) {
#if defined(__SSE2__)
  size_t done = 0;
  for (; done < words && (reinterpret_cast<uintptr_t>(target + done * 4) & 15) != 0; ++done) {
    std::memcpy(target + done * 4, row + done, 4);
  }
  for (; done + 4 <= words; done += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(target + done * 4),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + done)));
  }
  std::memcpy(target + done * 4, row + done, (words - done) * 4);
#else
  std::memcpy(target, row, words * 4);
#endif
}

void FinishWrites() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace

void PackFrame(const pc::VgaFrame& frame, const PixelLayout& layout, Image& scratch, PackedPicture& out) {
  if (frame.mode == 0x13) {
    const std::array<Rgb, 256> colours = DacColours(frame);
    uint32_t palette[256];
    for (size_t i = 0; i < 256; ++i) palette[i] = Pack(colours[i][0], colours[i][1], colours[i][2], layout);
    out.width = 320;
    out.height = 200;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = palette[frame.graphics[i]];
    return;
  }
  RenderFrame(frame, kWideCell, scratch);
  out.width = scratch.width;
  out.height = scratch.height;
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  const uint8_t* rgb = scratch.rgb.data();
  for (size_t i = 0; i < out.pixels.size(); ++i, rgb += 3) out.pixels[i] = Pack(rgb[0], rgb[1], rgb[2], layout);
}

std::vector<PictureScaler::Tap> PictureScaler::Taps(int pictureSize, int scale, int viewSize) {
  const int64_t scaled = int64_t(pictureSize) * scale;   // the whole-number picture's size
  std::vector<Tap> taps(size_t(std::max(viewSize, 0)));
  for (int i = 0; i < viewSize; ++i) {
    // The view pixel's centre on the whole-number picture, centres aligned as
    // linear filtering aligns them: (i + 0.5) * scaled / view - 0.5.
    const int64_t numerator = (2 * int64_t(i) + 1) * scaled - viewSize;
    const int64_t denominator = 2 * int64_t(viewSize);
    int64_t at = 0, weight = 0;
    if (numerator > 0) {
      at = numerator / denominator;
      weight = ((numerator % denominator) * 256 + denominator / 2) / denominator;
      if (weight == 256) ++at, weight = 0;
    }
    if (at >= scaled - 1) at = scaled - 1, weight = 0;
    Tap& tap = taps[size_t(i)];
    tap.first = int(at / scale);
    tap.second = int((at + (weight > 0 ? 1 : 0)) / scale);
    tap.weight = tap.first == tap.second ? 0 : uint32_t(weight);
  }
  return taps;
}

void PictureScaler::Prepare(const PackedPicture& picture, const ViewLayout& view) {
  if (picture.width == pictureWidth_ && picture.height == pictureHeight_ && view.width == view_.width &&
      view.height == view_.height && view.scaleX == view_.scaleX && view.scaleY == view_.scaleY) {
    return;
  }
  const std::vector<Tap> columns = Taps(picture.width, view.scaleX, view.width);
  runs_.clear();
  mixed_.clear();
  for (size_t x = 0; x < columns.size(); ++x) {
    if (runs_.empty() || runs_.back().source != columns[x].first) runs_.push_back({columns[x].first, 0});
    ++runs_.back().count;
    if (columns[x].weight != 0) mixed_.push_back({int(x), columns[x]});
  }
  rows_ = Taps(picture.height, view.scaleY, view.height);
  for (auto& row : scaled_) row.resize(size_t(view.width));
  mixedRow_.resize(size_t(view.width));
  pictureWidth_ = picture.width;
  pictureHeight_ = picture.height;
  view_ = view;
}

const uint32_t* PictureScaler::ScaledRow(const PackedPicture& picture, int row) {
  std::vector<uint32_t>& scaled = scaled_[row & 1];
  if (scaledRow_[row & 1] == row) return scaled.data();
  const uint32_t* source = &picture.pixels[size_t(row) * size_t(picture.width)];
  uint32_t* out = scaled.data();
  for (const Run& run : runs_) {
    const uint32_t pixel = source[run.source];
    for (int i = 0; i < run.count; ++i) *out++ = pixel;
  }
  for (const MixedColumn& column : mixed_) {
    scaled[size_t(column.x)] = Blend(source[column.tap.first], source[column.tap.second], column.tap.weight);
  }
  scaledRow_[row & 1] = row;
  return scaled.data();
}

const std::vector<RowSpan>& PictureScaler::Draw(const PackedPicture& picture, const ViewLayout& view,
                                                uint8_t* pixels, int pitch, bool everything) {
  spans_.clear();
  if (picture.width <= 0 || picture.height <= 0 || view.width <= 0 || view.height <= 0) return spans_;
  everything = everything || picture.width != drawn_.width || picture.height != drawn_.height;
  Prepare(picture, view);
  scaledRow_[0] = scaledRow_[1] = -1;   // a new picture
  // A still screen with one blinking line redraws that line's band only.
  const size_t rowWords = size_t(picture.width);
  changed_.assign(size_t(picture.height), true);
  if (!everything) {
    for (size_t row = 0; row < changed_.size(); ++row) {
      changed_[row] = std::memcmp(&picture.pixels[row * rowWords], &drawn_.pixels[row * rowWords], rowWords * 4) != 0;
    }
  }
  drawn_ = picture;
  const size_t width = size_t(view.width);
  for (int y = 0; y < view.height; ++y) {
    const Tap& tap = rows_[size_t(y)];
    if (!changed_[size_t(tap.first)] && !(tap.weight != 0 && changed_[size_t(tap.second)])) continue;
    if (spans_.empty() || spans_.back().end != y) spans_.push_back({y, y});
    spans_.back().end = y + 1;
    const uint32_t* row = ScaledRow(picture, tap.first);
    if (tap.weight != 0) {
      const uint32_t* second = ScaledRow(picture, tap.second);
      BlendRows(row, second, tap.weight, mixedRow_.data(), width);
      row = mixedRow_.data();
    }
    WriteRow(pixels + ptrdiff_t(y) * pitch, row, width);
  }
  FinishWrites();
  return spans_;
}

}  // namespace host
