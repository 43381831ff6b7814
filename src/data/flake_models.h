// The two snowflake figures of the first scene: flat in the x-z plane (y = 0),
// their triangles covering the figure, all turning the same way.
#pragma once
#include "data/mesh.h"

namespace data {

// Eight arms; 64 vertices, 62 triangles, x -48..48, z -51..49.
extern const data::Mesh LargeFlake;
// Four long arms with many side branches; 115 vertices, 115 triangles,
// x -37..37, z -38..37.
extern const data::Mesh DenseFlake;

}  // namespace data
