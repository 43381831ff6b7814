// Raw video in the YUV4MPEG2 format that ffmpeg and other tools read: a
// header, then each frame as 4:2:0 planes in BT.601 studio range.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/exports/png_writer.h"
#include "host/view/frame_renderer.h"

namespace host {

// Width and height must be even. `aspect` is the pixel aspect to record.
std::string Y4mHeader(int width, int height, int framesPerSecond, PixelAspect aspect);
// "FRAME\n" and the planes of `image`, each 2 x 2 block sharing the average
// of its colours.
void AppendY4mFrame(const Image& image, std::vector<uint8_t>& out);
// The bytes of one frame of width x height: "FRAME\n" and the three planes.
size_t Y4mFrameBytes(int width, int height);
// The same for a picture of palette indices shown with every pixel doubled
// both ways (mode 13h in a 640 x 400 video), without an RGB picture between,
// written over the Y4mFrameBytes(2 * width, 2 * height) bytes at `out`: each
// 2 x 2 block is one colour, so one look-up per pixel gives all three planes.
void WriteY4mFrameDoubled(const uint8_t* indices, int width, int height,
                          const std::array<std::array<uint8_t, 3>, 256>& palette, uint8_t* out);

}  // namespace host
