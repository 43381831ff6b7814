// The models of the last two scenes, z up. Each lit model's faces come in the
// parts its scene's material table names, in that order.
#pragma once
#include "data/mesh.h"

namespace data {

// 800 vertices on a 32 x 25 lattice (index 25 * row + column) turned by about
// 7.93 degrees, heights -55..123; 1488 faces, two per lattice cell.
extern const data::Mesh Landscape;
// 784 vertices, 968 faces, z 0..1079: faces 0..499 twenty needle tiers,
// 500..523 the trunk, then four ornament balls of 120, 224, 64 and 36 faces.
extern const data::Mesh DecoratedTree;
// 1134 vertices, 1968 faces: 0..377 firs, 378..537 arms, 538..1777 body,
// 1778..1801 nose, 1802..1927 coal, 1928..1967 hat.
extern const data::Mesh SnowmanAndFirs;

}  // namespace data
