// PNG files of RGB pictures, the same bytes for the same picture.
#include "host/exports/png_writer.h"

#include <zlib.h>

#include "host/exports/file_output.h"

namespace host {
namespace {

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBe32(out, uint32_t(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, &out[typeAt], uInt(out.size() - typeAt));
  PutBe32(out, uint32_t(crc));
}

}  // namespace

std::vector<uint8_t> EncodePng(const Image& image, PixelAspect aspect) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(header, uint32_t(image.width));
  PutBe32(header, uint32_t(image.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});   // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(out, "IHDR", header);
  if (aspect.across != aspect.down) {
    // Pixels per unit: a pixel across/down as wide as tall has `down` pixels
    // per unit across and `across` per unit down.
    std::vector<uint8_t> physical;
    PutBe32(physical, uint32_t(aspect.down));
    PutBe32(physical, uint32_t(aspect.across));
    physical.push_back(0);   // unit unknown: the ratio is what counts
    PutChunk(out, "pHYs", physical);
  }
  const size_t rowBytes = size_t(image.width) * 3;
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * size_t(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);   // filter type None
    raw.insert(raw.end(), image.rgb.begin() + std::ptrdiff_t(size_t(y) * rowBytes),
               image.rgb.begin() + std::ptrdiff_t(size_t(y + 1) * rowBytes));
  }
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
  packed.resize(packedSize);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

bool WritePng(const std::filesystem::path& file, const Image& image, PixelAspect aspect,
              std::string& error) {
  return WriteWholeFile(file, EncodePng(image, aspect), error);
}

}  // namespace host
