// The built-in models' records: the model tables in this folder are made of
// them and the scenes' renderer reads them.
#pragma once
#include <cstdint>
#include <span>

namespace data {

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

}  // namespace data
