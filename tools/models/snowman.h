// The snowman among fir trees of the second scene.
#pragma once
#include "solid_builder.h"

namespace models {

// 1134 vertices and 1968 faces: the firs, the arms, the body, the nose, the
// coal and the hat, in that order, z up, standing on the landscape.
Model MakeSnowmanAndFirs();

}  // namespace models
