// The decorated New-Year tree of the last scene.
#pragma once
#include "solid_builder.h"

namespace models {

// 784 vertices and 968 faces: twenty needle tiers of 25 faces, the trunk and
// four ornament balls, in that order, z up from 0 to 1079.
Model MakeTree();

}  // namespace models
