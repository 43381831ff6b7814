// The 3D pipeline every scene object goes through: angle conversion,
// rotation about three axes and perspective projection to screen words.
// Each scene keeps its own View; nothing of it is shared between scenes.
#pragma once
#include <cstdint>
#include <span>

#include "data/mesh.h"
#include "rt/runtime.h"
#include "scenes/projected_vertex.h"

namespace scenes {

using rt::Single;

struct RotationFactors {
  Single CosX = 1, SinX = 0, CosY = 1, SinY = 0, CosZ = 1, SinZ = 0;
};

struct Point3 {
  Single x = 0, y = 0, z = 0;
};

// A scene's camera: angles in radians, the factors made from them, the last
// rotated point (the light vector of the lit scenes), the eye distance D, the
// projection scale S, and the screen centre that drawing adds.
struct View {
  Single AngleX = 0, AngleY = 0, AngleZ = 0;
  RotationFactors Factors;
  Point3 RotatedPoint;
  Single EyeDistance = 0;
  Single ProjectionScale = 0;
  int16_t CentreX = 0, CentreY = 0;
};

// a x pi/360: the scenes give angles in half-degrees, 720 a turn.
Single HalfDegreesToRadians(Single halfDegrees);

// Refreshes the factors from the view's three angles.
void SetRotationFactors(View& view);

// Rotates a point with the view's current factors (about y, then z, then x).
Point3 Rotate(const RotationFactors& factors, Single x, Single y, Single z);

// Refreshes the factors from the angles, then rotates (x, y, z) into RotatedPoint.
void RotatePoint(View& view, Single x, Single y, Single z);

// Projects a rotated point with the view's D and S. A point at or behind the
// eye plane gets the formulas' values saturated to 16 bits (0 for none).
ProjectedVertex Project(const View& view, const Point3& rotated);

// For i = first..last: source[i] plus the offsets, rotated with the current
// factors (never recomputed here) and projected into projected[i]. Nothing
// when first > last.
void TransformVertices(const View& view, std::span<const data::MeshVertex> source, int first, int last,
                       int16_t offsetX, int16_t offsetY, int16_t offsetZ,
                       std::span<ProjectedVertex> projected);

}  // namespace scenes
