// The window's picture scaled by the CPU, for a window whose drawing nothing
// else can scale: as LayOutView places it, first by whole numbers (sharp
// pixels), then by a linear shrink of what is left, in one pass that writes
// each pixel of the view once. The tables behind it are made again only when
// the picture's size or the view changes.
#pragma once
#include <cstdint>
#include <vector>

#include "host/view/frame_renderer.h"
#include "host/view/view_layout.h"
#include "pc/vga_card.h"

namespace host {

// Where the bytes of a 32-bit pixel go: the bit shift of each component, and
// the bits (alpha, or padding) that are set in every pixel.
struct PixelLayout {
  int redShift = 16, greenShift = 8, blueShift = 0;
  uint32_t opaque = 0xFF000000;
};

// A picture already in the output's pixel layout, rows top down.
struct PackedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// What the VGA showed, as RenderFrame draws it (text with wide cells), in
// `layout`. Mode 13h goes through the DAC alone, without RGB bytes between;
// `scratch` holds the text screen's.
void PackFrame(const pc::VgaFrame& frame, const PixelLayout& layout, Image& scratch, PackedPicture& out);

// Rows [first, end) of the view.
struct RowSpan {
  int first = 0, end = 0;
};

class PictureScaler {
 public:
  // `picture` into the view's width x height pixels of 32 bits, rows `pitch`
  // bytes apart, starting at `pixels` (the view's top left corner). Only the
  // view's rows that show rows of the picture that changed since the last
  // Draw are drawn, unless `everything` (a new surface, a new view). Returns
  // the rows drawn, top down.
  const std::vector<RowSpan>& Draw(const PackedPicture& picture, const ViewLayout& view, uint8_t* pixels,
                                   int pitch, bool everything);

 private:
  // One pixel of the view along one axis: the two pictures' pixels it lies
  // between and the share of the second, in 256ths.
  struct Tap {
    int first = 0, second = 0;
    uint32_t weight = 0;
  };
  // Columns of the view side by side that show one column of the picture.
  struct Run {
    int source = 0;
    int count = 0;
  };
  // A column of the view that mixes two of the picture's.
  struct MixedColumn {
    int x = 0;
    Tap tap;
  };
  static std::vector<Tap> Taps(int pictureSize, int scale, int viewSize);
  void Prepare(const PackedPicture& picture, const ViewLayout& view);
  // The picture's row scaled across to the view's width (two kept, by parity:
  // the rows a view row lies between are neighbours).
  const uint32_t* ScaledRow(const PackedPicture& picture, int row);

  std::vector<Run> runs_;                // the view's columns from left to right, by the picture's first
  std::vector<MixedColumn> mixed_;       // the columns that mix two
  std::vector<Tap> rows_;                // one per row of the view
  std::vector<uint32_t> scaled_[2];      // the last scaled rows of even and odd number
  std::vector<uint32_t> mixedRow_;       // a row of the view that mixes two scaled rows
  int scaledRow_[2] = {-1, -1};          // which rows they are, -1 none
  PackedPicture drawn_;                  // the picture drawn last
  std::vector<bool> changed_;            // for each row of the picture: not as drawn last
  std::vector<RowSpan> spans_;           // the rows of the view the last Draw drew
  int pictureWidth_ = 0, pictureHeight_ = 0;
  ViewLayout view_;
};

}  // namespace host
