// Where the picture goes in the window: centred at 4:3 or in its own shape,
// and the whole-number scales that come before the final linear shrink.
#include <gtest/gtest.h>

#include "host/view/view_layout.h"

namespace host {
namespace {

TEST(ViewLayout, FitsTheShapeCentredWithWholeScalesAtOrAboveTheSize) {
  const struct {
    int outputWidth, outputHeight, pictureWidth, pictureHeight;
    Aspect aspect;
    ViewLayout expected;
  } cases[] = {
      {1280, 960, 720, 400, Aspect::FourThree, {0, 0, 1280, 960, 2, 3}},
      {640, 480, 320, 200, Aspect::FourThree, {0, 0, 640, 480, 2, 3}},
      {1920, 1080, 320, 200, Aspect::FourThree, {240, 0, 1440, 1080, 5, 6}},   // pillarbox
      {1000, 1000, 720, 400, Aspect::FourThree, {0, 125, 1000, 750, 2, 2}},    // letterbox
      {1920, 1080, 720, 400, Aspect::Square, {0, 7, 1920, 1066, 3, 3}},
      {1440, 800, 720, 400, Aspect::Square, {0, 0, 1440, 800, 2, 2}},          // exactly twice: no shrink
      {300, 200, 720, 400, Aspect::FourThree, {17, 0, 266, 200, 1, 1}},        // smaller than the picture
  };
  for (const auto& c : cases) {
    const ViewLayout v = LayOutView(c.outputWidth, c.outputHeight, c.pictureWidth, c.pictureHeight, c.aspect);
    const ViewLayout& e = c.expected;
    EXPECT_EQ((std::array{v.x, v.y, v.width, v.height, v.scaleX, v.scaleY}),
              (std::array{e.x, e.y, e.width, e.height, e.scaleX, e.scaleY}))
        << c.outputWidth << "x" << c.outputHeight << " for " << c.pictureWidth << "x" << c.pictureHeight;
  }
  // An output of no size must still return a layout; only its width is checked.
  const ViewLayout none = LayOutView(0, 0, 720, 400, Aspect::FourThree);
  EXPECT_EQ(none.width, 0) << "a minimised window draws nothing";
}

// At 4:3 one step is 640x480, and both sides must fit: 1279 is a pixel short of two steps, so the
// scale drops to 1. In 3840x2100 the height decides, since 4 * 480 = 1920 fits and 5 * 480 = 2400
// does not.
TEST(ViewLayout, WindowStartsAtTheLargestWholeScaleThatFitsTheUsableArea) {
  EXPECT_EQ(FittingScale(1280, 1024, Aspect::FourThree), 2) << "1280x960 fills a 1280x1024 display";
  EXPECT_EQ(FittingScale(1280, 984, Aspect::FourThree), 2) << "and its usable area below a 40-pixel panel";
  EXPECT_EQ(FittingScale(1279, 1024, Aspect::FourThree), 1);
  EXPECT_EQ(FittingScale(1920, 1050, Aspect::FourThree), 2);
  EXPECT_EQ(FittingScale(3840, 2100, Aspect::FourThree), 4);
  EXPECT_EQ(FittingScale(1920, 1050, Aspect::Square), 2);
  EXPECT_EQ(FittingScale(500, 300, Aspect::FourThree), 1) << "never below 1";
}

}  // namespace
}  // namespace host
