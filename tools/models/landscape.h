// The snowy landscape of the last two scenes: a turned lattice of 32 rows by
// 25 columns of heights.
#pragma once
#include "solid_builder.h"

namespace models {

constexpr int kLandscapeRows = 32;
constexpr int kLandscapeColumns = 25;

// 800 vertices, index 25 * row + column, and the 1488 faces of the grid rule.
Model MakeLandscape();

// The landscape's height under (x, y), between the lattice's stored heights,
// for standing things on it.
double GroundHeight(double x, double y);

}  // namespace models
