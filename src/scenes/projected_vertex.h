// The 3D pipeline's output record: one transformed vertex of a built-in model
// (the models' own records are in data/mesh.h).
#pragma once
#include <cstdint>

namespace scenes {

// One transformed vertex: screen x and y relative to the projection centre,
// and the scaled depth (growing toward the eye).
struct ProjectedVertex {
  int16_t sx, sy, sz;
};

}  // namespace scenes
