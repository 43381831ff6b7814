// Where the VGA picture goes in a window and at which scales.
#include "host/view/view_layout.h"

#include <algorithm>
#include <cstdint>

namespace host {

// Fits the picture's shape to the output's full width, or to its full height when that would be
// too tall, then centres it and picks the whole-number scales. A size of zero or less yields the
// default view, whose width and height are 0.
ViewLayout LayOutView(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight, Aspect aspect) {
  ViewLayout view;
  if (outputWidth <= 0 || outputHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return view;
  const int across = aspect == Aspect::Square ? pictureWidth : 4;
  const int down = aspect == Aspect::Square ? pictureHeight : 3;
  view.width = outputWidth;
  view.height = int(int64_t(outputWidth) * down / across);
  if (view.height > outputHeight) {
    view.height = outputHeight;
    view.width = int(int64_t(outputHeight) * across / down);
  }
  view.x = (outputWidth - view.width) / 2;
  view.y = (outputHeight - view.height) / 2;
  // Rounds up, so the enlarged picture is never smaller than the view: 1280 over 720 gives 2.
  view.scaleX = std::max(1, (view.width + pictureWidth - 1) / pictureWidth);
  view.scaleY = std::max(1, (view.height + pictureHeight - 1) / pictureHeight);
  return view;
}

int BaseWindowWidth(Aspect aspect) { return aspect == Aspect::Square ? 720 : 640; }
int BaseWindowHeight(Aspect aspect) { return aspect == Aspect::Square ? 400 : 480; }

int FittingScale(int usableWidth, int usableHeight, Aspect aspect) {
  // Whole divisions round down: 1920 x 1080 at 4:3 gives min(3, 2) = 2.
  return std::max(1, std::min(usableWidth / BaseWindowWidth(aspect), usableHeight / BaseWindowHeight(aspect)));
}

}  // namespace host
