// The records of the 3D pipeline: built-in model tables and transformed vertices.
#pragma once
#include <cstdint>
#include <span>

namespace scenes {

// A model vertex in model units.
struct MeshVertex {
  int16_t x, y, z;
};

// A triangle: three indices into its mesh's vertex table.
struct MeshFace {
  uint16_t a, b, c;
};

// A built-in model: its vertex and face tables.
struct Mesh {
  std::span<const MeshVertex> vertices;
  std::span<const MeshFace> faces;
};

// One transformed vertex: screen x and y relative to the projection centre,
// and the scaled depth (growing toward the eye).
struct ProjectedVertex {
  int16_t sx, sy, sz;
};

}  // namespace scenes
