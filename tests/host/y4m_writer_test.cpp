// Video frames: mode 13h goes straight from palette indices to the planes,
// and must give the very bytes that the picture drawn in RGB gives.
#include <gtest/gtest.h>

#include <memory>

#include "host/exports/y4m_writer.h"
#include "host/view/frame_renderer.h"

namespace host {
namespace {

TEST(Y4mWriter, ModeThirteenStraightFromIndicesMatchesTheRgbPicture) {
  auto frame = std::make_unique<pc::VgaFrame>();
  frame->mode = 0x13;
  uint32_t seed = 12345;
  for (uint8_t& component : frame->dac) component = uint8_t((seed = seed * 1103515245u + 12345u) >> 26);
  for (uint8_t& pixel : frame->graphics) pixel = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);

  Image picture;
  RenderFixedSize(*frame, picture);
  std::vector<uint8_t> throughRgb, direct(Y4mFrameBytes(640, 400), 0xAA);
  AppendY4mFrame(picture, throughRgb);
  WriteY4mFrameDoubled(frame->graphics.data(), 320, 200, DacColours(*frame), direct.data());
  ASSERT_EQ(throughRgb.size(), 6 + 640 * 400 * 3 / 2);
  EXPECT_TRUE(direct == throughRgb);
}

TEST(Y4mWriter, StudioRangeColoursAndChromaOfEachBlock) {
  Image picture{2, 2, {255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0}};   // white over black
  std::vector<uint8_t> out;
  AppendY4mFrame(picture, out);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 6, out.end()), (std::vector<uint8_t>{235, 235, 16, 16, 128, 128}));
  EXPECT_EQ(Y4mHeader(640, 400, 70, {5, 6}), "YUV4MPEG2 W640 H400 F70:1 Ip A5:6 C420jpeg XYSCSS=420JPEG\n");
}

}  // namespace
}  // namespace host
