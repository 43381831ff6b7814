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

}  // namespace

Single HalfDegreesToRadians(Single halfDegrees) {
  return Single(Extended(halfDegrees) * kRadiansPerHalfDegree);
}

void SetRotationFactors(View& view) {
  RotationFactors& f = view.Factors;
  f.CosX = Single(rt::Cos(view.AngleX));
  f.SinX = Single(rt::Sin(view.AngleX));
  f.CosY = Single(rt::Cos(view.AngleY));
  f.SinY = Single(rt::Sin(view.AngleY));
  f.CosZ = Single(rt::Cos(view.AngleZ));
  f.SinZ = Single(rt::Sin(view.AngleZ));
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
    const Point3 rotated =
        Rotate(view.Factors, Single(Extended(v.x) + offsetX), Single(Extended(v.y) + offsetY),
               Single(Extended(v.z) + offsetZ));
    projected[size_t(i)] = Project(view, rotated);
  }
}

}  // namespace scenes
