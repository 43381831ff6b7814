// Rotation and projection. Every stored value is a Single; each expression is
// evaluated in Extended and rounded when stored, as on the coprocessor.
#include "scenes/transform.h"

#include <cmath>
#include <limits>

namespace scenes {
namespace {

using rt::Extended;

constexpr Extended kRadiansPerHalfDegree = 0.00872664625L;

// Truncates toward zero into a screen word; values beyond 16 bits (points at
// or behind the eye) saturate, and a value that is no number gives 0.
int16_t ScreenWord(Extended value) {
  if (std::isnan(value)) return 0;
  if (value >= 32767.0L) return 32767;
  if (value <= -32768.0L) return -32768;
  return int16_t(rt::Trunc(value));
}

// Double in place of Extended. Every product of two Singles is exact in a
// double, so a rotation line's sum is either exact in both widths or off the
// Extended one by less than 2^-52 of its value; each projected value is off
// by less than 2^-50. Whenever no Single rounding boundary (no integer, for
// the screen words) lies that close, the two widths store the same result.
// Otherwise this gives up and the vertex is made in Extended: about one in
// fifty, mostly points at or behind the eye.
constexpr double kLineSlack = 0x1p-51;
constexpr double kProjectionSlack = 0x1p-49;

// The Single that product + otherProduct rounds to as Extended rounds it, if
// the double sum can tell.
inline bool RoundsClearly(double product, double otherProduct, Single& out) {
  const double sum = product + otherProduct;
  out = Single(sum);
  const double slack = std::abs(sum) * kLineSlack;
  if (Single(sum - slack) == Single(sum + slack)) return true;
  // Close to a boundary (often right on one, as small whole numbers give):
  // still the same when the sum lost nothing, which the error term of the
  // classic two-sum tells.
  const double otherPart = sum - product;
  return (product - (sum - otherPart)) + (otherProduct - otherPart) == 0;
}

// The screen word that `value` and everything within its slack truncate to,
// if one and well inside 16 bits (nearer the ends, Extended saturates).
inline bool TruncatesClearly(double value, int16_t& out) {
  const double slack = std::abs(value) * kProjectionSlack;
  if (!(std::abs(value) < 32000)) return false;   // also no number
  out = int16_t(int32_t(value));
  return int32_t(value - slack) == int32_t(value + slack);
}

// Rotate and Project for the vertex (x, y, z), when double arithmetic gives
// the very words Extended would; false when it cannot tell.
inline bool TransformInDouble(const View& view, Single x, Single y, Single z, ProjectedVertex& out) {
  const RotationFactors& f = view.Factors;
  Single x1, z1, x2, y1, z2, y2;
  bool clear = RoundsClearly(double(f.CosY) * x, -double(f.SinY) * z, x1);
  clear &= RoundsClearly(double(f.SinY) * x, double(f.CosY) * z, z1);
  clear &= RoundsClearly(double(f.CosZ) * x1, double(f.SinZ) * y, x2);
  clear &= RoundsClearly(double(f.CosZ) * y, -double(f.SinZ) * x1, y1);
  clear &= RoundsClearly(double(f.CosX) * z1, -double(f.SinX) * y1, z2);
  clear &= RoundsClearly(double(f.SinX) * z1, double(f.CosX) * y1, y2);
  // One division for both words: its roundings stay within the slack too.
  const double d = view.EyeDistance, s = view.ProjectionScale;
  const double scale = d / (double(z2) - d) * s;
  clear &= TruncatesClearly(double(x2) * scale, out.sx);
  clear &= TruncatesClearly(double(y2) * scale, out.sy);
  // A product of two Singles: exact, so its truncation is Extended's.
  const double depth = double(z2) * s;
  clear &= std::abs(depth) < 32000;
  out.sz = clear ? int16_t(int32_t(depth)) : 0;
  return clear;
}

}  // namespace

Single HalfDegreesToRadians(Single halfDegrees) {
  return Single(Extended(halfDegrees) * kRadiansPerHalfDegree);
}

void SetRotationFactors(View& view) {
  RotationFactors& f = view.Factors;
  const auto set = [](Single angle, Single& cosine, Single& sine) {
    Extended c, s;
    rt::SinCos(angle, s, c);
    cosine = Single(c);
    sine = Single(s);
  };
  set(view.AngleX, f.CosX, f.SinX);
  set(view.AngleY, f.CosY, f.SinY);
  set(view.AngleZ, f.CosZ, f.SinZ);
}

Point3 Rotate(const RotationFactors& f, Single x, Single y, Single z) {
  const Single x1 = Single(Extended(f.CosY) * x - Extended(f.SinY) * z);
  const Single z1 = Single(Extended(f.SinY) * x + Extended(f.CosY) * z);
  const Single x2 = Single(Extended(f.CosZ) * x1 + Extended(f.SinZ) * y);
  const Single y1 = Single(Extended(f.CosZ) * y - Extended(f.SinZ) * x1);
  const Single z2 = Single(Extended(f.CosX) * z1 - Extended(f.SinX) * y1);
  const Single y2 = Single(Extended(f.SinX) * z1 + Extended(f.CosX) * y1);
  return {x2, y2, z2};
}

void RotatePoint(View& view, Single x, Single y, Single z) {
  SetRotationFactors(view);
  view.RotatedPoint = Rotate(view.Factors, x, y, z);
}

ProjectedVertex Project(const View& view, const Point3& p) {
  const Extended d = view.EyeDistance;
  const Extended s = view.ProjectionScale;
  Extended divisor = Extended(p.z) - d;
  // On the eye plane itself the values grow without bound; saturate them.
  if (divisor == 0) divisor = -std::numeric_limits<Extended>::min();
  return {ScreenWord(Extended(p.x) * d / divisor * s), ScreenWord(Extended(p.y) * d / divisor * s),
          ScreenWord(Extended(p.z) * s)};
}

void TransformVertices(const View& view, std::span<const data::MeshVertex> source, int first, int last,
                       int16_t offsetX, int16_t offsetY, int16_t offsetZ,
                       std::span<ProjectedVertex> projected) {
  for (int i = first; i <= last; ++i) {
    const data::MeshVertex& v = source[size_t(i)];
    // Model words plus offsets fit a Single exactly, in any width.
    const Single x = Single(int32_t(v.x) + offsetX);
    const Single y = Single(int32_t(v.y) + offsetY);
    const Single z = Single(int32_t(v.z) + offsetZ);
    if (!TransformInDouble(view, x, y, z, projected[size_t(i)]))
      projected[size_t(i)] = Project(view, Rotate(view.Factors, x, y, z));
  }
}

}  // namespace scenes
