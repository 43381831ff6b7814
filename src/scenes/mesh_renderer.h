// Solid, flat-shaded models: faces off the screen or turned away are thrown
// out, the rest are keyed by depth, sorted and painted back to front. The
// landscape keeps one colour per face for a whole scene; the lit objects are
// shaded anew every frame from a material table.
#pragma once
#include <cstdint>
#include <span>

#include "data/mesh.h"
#include "scenes/projected_vertex.h"
#include "scenes/transform.h"
#include "vga/screen.h"

namespace scenes {

// The filler a material's faces are painted with.
enum class Filler : uint8_t {
  Narrow,   // FillTriangle, 16-bit edge products: faces that stay small
  Wide,     // FillTriangleWide: faces that can grow large on the screen
};

// The ramp start of the coal material: its faces are painted in colour 0.
constexpr int16_t kCoalRamp = -1;

// Faces firstFace..lastFace of a lit mesh: base brightness, the palette
// index just below their colour ramp (or kCoalRamp), and their filler.
struct MeshMaterial {
  uint16_t firstFace, lastFace;
  uint8_t base;
  int16_t rampStart;
  Filler filler;
};

// How a lit face's brightness becomes a whole number.
enum class BrightnessRounding {
  TowardZero,    // the snowman's scene
  NearestEven,   // the tree's scene: to nearest, halves to the even one
};

// A scene's work arrays for its meshes, one entry per face of its largest
// mesh, and the screen centre drawing adds to every projected vertex.
struct MeshWork {
  std::span<int16_t> keys;         // depth key of each passing face, in passing order
  std::span<uint16_t> order;       // the face each key belongs to
  std::span<uint8_t> brightness;   // lit meshes: brightness of face f, this frame
  int16_t CentreX = 0, CentreY = 0;
};

// The view vector: the eye looks along -z. Its length divides it out again.
constexpr Single kViewZ = -4;
constexpr Single kViewLength = 4;

// Colour of landscape face f from its model heights: (|zA + zB + zC| div 3)
// div 2 + 1, which the landscape's heights keep within the greys 1..62.
void LandscapeFaceColours(const data::Mesh& landscape, std::span<uint8_t> faceColour);

// The landscape: every passing face in faceColour[f], with FillTriangle.
// The facing test runs in 32-bit integers. Returns the faces painted.
int DrawMeshFlat(std::span<const data::MeshFace> faces, int faceCount, std::span<const ProjectedVertex> projected,
                 std::span<const uint8_t> faceColour, MeshWork& work, vga::ScreenPage page);

// A lit object: every passing face shaded by base x (-N.L) / |N| with light
// vector L, in colour brightness + 1 + its material's ramp start (coal: 0),
// with its material's filler. The facing test runs in single floats.
// Returns the faces painted.
int DrawMeshLit(std::span<const data::MeshFace> faces, int faceCount, std::span<const ProjectedVertex> projected,
                std::span<const MeshMaterial> materials, const Point3& light, BrightnessRounding rounding,
                MeshWork& work, vga::ScreenPage page);

// The brightness of a face with normal n under light l: ((n.l) x ViewZ) /
// (|n| x ViewLength) x base, made whole by `rounding`, negative values 0.
uint8_t FaceBrightness(const Point3& normal, const Point3& light, uint8_t base, BrightnessRounding rounding);

}  // namespace scenes
