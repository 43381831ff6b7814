// Where the VGA picture goes in a window, and how it is scaled: at 4:3 (or
// in its own shape with square pixels), as large as fits and centred; first
// by whole numbers to the first size at or above that (sharp pixels), then
// by a linear shrink of what is left, which blends no more than one pixel at
// the edge of each VGA pixel.
#pragma once


namespace host {

enum class Aspect {
  FourThree,   // the picture stretched to 4:3, as a monitor of the time shows it
  Square,      // one VGA pixel is one square host pixel
};

struct ViewLayout {
  int x = 0, y = 0, width = 0, height = 0;   // the picture's place in the output, in pixels
  int scaleX = 1, scaleY = 1;                // the whole-number scales before the shrink
};

ViewLayout LayOutView(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight, Aspect aspect);

// The window's size at scale 1, in window units: VGA's 640 x 480 at 4:3, or
// the text screen's 720 x 400 with square pixels.
int BaseWindowWidth(Aspect aspect);
int BaseWindowHeight(Aspect aspect);
// The largest whole scale whose window fits in the display's usable area
// (the display without its panels and docks), at least 1.
int FittingScale(int usableWidth, int usableHeight, Aspect aspect);

}  // namespace host
