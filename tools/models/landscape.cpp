// Heights are drawn as a few control rows, from the high hills of row 0 down
// into the valley and on to the corner that sinks below the snow line; the
// rows between follow a smooth curve through them, with a gentle ripple that
// leaves the control rows 0 and 16 exactly as they are.
#include "landscape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace models {
namespace {

using HeightRow = std::array<int, kLandscapeColumns>;

struct ControlRow {
  int row;
  HeightRow heights;
};

// clang-format off
const ControlRow kControlRows[] = {
    {0,  {112, 121, 122, 111, 100, 87, 64, 41, 33, 26, 18, 25, 37, 46, 66, 83, 93, 107, 110, 107, 103, 97, 86, 66, 40}},
    {2,  {108, 118, 123, 115, 104, 92, 72, 50, 40, 32, 24, 28, 38, 48, 64, 80, 92, 104, 108, 106, 102, 95, 84, 66, 44}},
    {5,  {108, 114, 112, 104, 94, 82, 68, 52, 42, 34, 28, 30, 38, 46, 58, 72, 84, 94, 98, 96, 92, 86, 76, 64, 50}},
    {8,  {96, 96, 90, 80, 68, 56, 46, 36, 28, 22, 18, 18, 22, 28, 36, 46, 54, 62, 68, 68, 64, 58, 52, 46, 40}},
    {12, {68, 64, 56, 46, 36, 30, 24, 20, 10, 6, 3, 2, 3, 5, 8, 12, 16, 20, 24, 26, 30, 26, 24, 24, 26}},
    {16, {50, 44, 38, 29, 17, 15, 13, 11, 9, 5, 3, 3, 3, 3, 3, 4, 5, 9, 12, 16, 15, 12, 11, 11, 13}},
    {20, {78, 72, 62, 50, 38, 28, 22, 16, 4, 0, -4, -6, -6, -5, -3, 0, 3, 6, 10, 14, 20, 18, 12, 6, 0}},
    {24, {92, 84, 72, 58, 46, 36, 26, 18, 4, -2, -6, -10, -12, -11, -8, -4, 0, 2, 4, 8, 10, 4, -4, -12, -20}},
    {28, {104, 96, 84, 70, 56, 44, 34, 26, 12, 6, 0, -4, -8, -10, -10, -8, -6, -6, -10, -16, -22, -28, -34, -40, -46}},
    {31, {112, 102, 90, 76, 62, 50, 38, 30, 16, 10, 4, -2, -8, -12, -14, -16, -18, -22, -26, -30, -36, -42, -47, -51, -55}},
};
// clang-format on
constexpr size_t kControlCount = sizeof(kControlRows) / sizeof(kControlRows[0]);

// The lattice: row and column steps turned by about 7.93 degrees.
constexpr double kOriginX = -526.8, kOriginY = -612.7;
constexpr double kRowX = 37.31, kRowY = 5.20;
constexpr double kColumnX = -6.40, kColumnY = 45.94;

// A cubic through the control rows (Catmull-Rom slopes, one-sided at the ends).
double SmoothHeight(int row, int column) {
  size_t k = 0;
  while (k + 2 < kControlCount && kControlRows[k + 1].row <= row) ++k;
  const ControlRow& lo = kControlRows[k];
  const ControlRow& hi = kControlRows[k + 1];
  const auto slope = [&](size_t i) {
    const size_t before = i == 0 ? 0 : i - 1, after = i + 1 == kControlCount ? i : i + 1;
    return double(kControlRows[after].heights[size_t(column)] - kControlRows[before].heights[size_t(column)]) /
           (kControlRows[after].row - kControlRows[before].row);
  };
  const double span = hi.row - lo.row;
  const double s = (row - lo.row) / span;
  const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
  const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
  return h00 * lo.heights[size_t(column)] + h10 * span * slope(k) + h01 * hi.heights[size_t(column)] +
         h11 * span * slope(k + 1);
}

bool IsControlRow(int row) {
  for (const ControlRow& c : kControlRows)
    if (c.row == row) return true;
  return false;
}

// Snow drifts: a ripple of a few units between the control rows.
double Ripple(int row, int column) {
  if (IsControlRow(row)) return 0;
  return 3.0 * std::sin(1.7 * row + 0.9 * column) * std::sin(0.8 * row - 1.3 * column + 0.5);
}

std::array<std::array<int, kLandscapeColumns>, kLandscapeRows> Heights() {
  std::array<std::array<int, kLandscapeColumns>, kLandscapeRows> h{};
  for (int r = 0; r < kLandscapeRows; ++r) {
    for (int c = 0; c < kLandscapeColumns; ++c) {
      const double value = SmoothHeight(r, c) + Ripple(r, c);
      // The extremes of the landscape are the control rows' own: 123 and -55.
      h[size_t(r)][size_t(c)] = IsControlRow(r) ? int(std::lround(value))
                                                : int(std::lround(std::clamp(value, -54.0, 122.0)));
    }
  }
  return h;
}

}  // namespace

Model MakeLandscape() {
  const auto heights = Heights();
  Model m;
  for (int r = 0; r < kLandscapeRows; ++r) {
    for (int c = 0; c < kLandscapeColumns; ++c) {
      m.AddVertex({kOriginX + kRowX * r + kColumnX * c, kOriginY + kRowY * r + kColumnY * c,
                   double(heights[size_t(r)][size_t(c)])});
    }
  }
  for (int r = 0; r + 1 < kLandscapeRows; ++r) {
    for (int c = 0; c + 1 < kLandscapeColumns; ++c) {
      const int p = kLandscapeColumns * r + c;
      m.faces.push_back({p + 26, p + 1, p});
      m.faces.push_back({p, p + 25, p + 26});
    }
  }
  m.EndPart();
  return m;
}

double GroundHeight(double x, double y) {
  // Invert the lattice's two steps to find the fractional row and column.
  const double dx = x - kOriginX, dy = y - kOriginY;
  const double det = kRowX * kColumnY - kColumnX * kRowY;
  const double row = (dx * kColumnY - dy * kColumnX) / det;
  const double column = (kRowX * dy - kRowY * dx) / det;
  if (row < 0 || column < 0 || row > kLandscapeRows - 1 || column > kLandscapeColumns - 1)
    throw std::runtime_error("a point beyond the landscape");
  static const auto heights = Heights();
  const int r = std::min(int(row), kLandscapeRows - 2), c = std::min(int(column), kLandscapeColumns - 2);
  const double fr = row - r, fc = column - c;
  const auto at = [&](int i, int j) { return double(heights[size_t(i)][size_t(j)]); };
  return (1 - fr) * ((1 - fc) * at(r, c) + fc * at(r, c + 1)) + fr * ((1 - fc) * at(r + 1, c) + fc * at(r + 1, c + 1));
}

}  // namespace models
