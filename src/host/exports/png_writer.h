// PNG files of RGB pictures: one zlib stream of unfiltered rows, which is
// the same bytes for the same picture on every run.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "host/view/frame_renderer.h"

namespace host {

// The pixel aspect to record (pHYs): a pixel is `across` / `down` as wide as
// it is tall. 1/1 writes no pHYs chunk.
struct PixelAspect {
  int across = 1;
  int down = 1;
};

std::vector<uint8_t> EncodePng(const Image& image, PixelAspect aspect = {});
// False with `error` set when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const Image& image, PixelAspect aspect,
              std::string& error);

}  // namespace host
