// Raw video in the YUV4MPEG2 format that ffmpeg and other tools read: a
// header, then each frame as 4:2:0 planes in BT.601 studio range.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/frame_renderer.h"
#include "host/core/png_writer.h"

namespace host {

// Width and height must be even. `aspect` is the pixel aspect to record.
std::string Y4mHeader(int width, int height, int framesPerSecond, PixelAspect aspect);
// "FRAME\n" and the planes of `image`, each 2 x 2 block sharing the average
// of its colours.
void AppendY4mFrame(const Image& image, std::vector<uint8_t>& out);

}  // namespace host
