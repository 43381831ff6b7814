// Profiles of the pieces the objects are made of.
#pragma once
#include <vector>

#include "solid_builder.h"

namespace models {

// A sphere of `rings` rings between its two poles, centred on the frame's origin.
inline std::vector<ProfilePoint> SphereProfile(double radius, int rings) {
  std::vector<ProfilePoint> profile{{0, -radius}};
  for (int m = 1; m <= rings; ++m) {
    const double polar = 3.141592653589793 * m / (rings + 1);
    profile.push_back({radius * std::sin(polar), -radius * std::cos(polar)});
  }
  profile.push_back({0, radius});
  return profile;
}

// A closed cone on its base: centre, rim, apex.
inline std::vector<ProfilePoint> ConeProfile(double radius, double height) {
  return {{0, 0}, {radius, 0}, {0, height}};
}

// A closed tube from height 0 to `length`, narrowing from `baseRadius` to `endRadius`.
inline std::vector<ProfilePoint> StickProfile(double baseRadius, double endRadius, double length) {
  return {{0, 0}, {baseRadius, 0}, {endRadius, length}, {0, length}};
}

// Two cones base to base: a stone flattened along the axis.
inline std::vector<ProfilePoint> StoneProfile(double radius, double halfThickness) {
  return {{0, -halfThickness}, {radius, 0}, {0, halfThickness}};
}

}  // namespace models
