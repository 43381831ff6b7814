#include "scenes/mesh_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scenes/rasteriser.h"

namespace scenes {
namespace {

using rt::Extended;

int16_t Saturated(int32_t value) { return int16_t(std::clamp<int32_t>(value, -32768, 32767)); }

// A face's three vertices on the screen, the centre added.
struct ScreenFace {
  int32_t ax, ay, bx, by, cx, cy;
};

ScreenFace OnScreen(const ProjectedVertex& a, const ProjectedVertex& b, const ProjectedVertex& c,
                    const MeshWork& work) {
  return {a.sx + work.CentreX, a.sy + work.CentreY, b.sx + work.CentreX,
          b.sy + work.CentreY, c.sx + work.CentreX, c.sy + work.CentreY};
}

// Wholly beyond one edge of the screen.
bool OffScreen(const ScreenFace& s) {
  return (s.ax > 319 && s.bx > 319 && s.cx > 319) || (s.ax < 0 && s.bx < 0 && s.cx < 0) ||
         (s.ay > 199 && s.by > 199 && s.cy > 199) || (s.ay < 0 && s.by < 0 && s.cy < 0);
}

int16_t DepthKey(const ProjectedVertex& a, const ProjectedVertex& b, const ProjectedVertex& c) {
  return int16_t((int32_t(a.sz) + b.sz + c.sz) / 3);
}

// z of (C - A) x (B - A) over the screen words, in 32-bit arithmetic that
// wraps as the machine's registers do.
int32_t NormalZ32(const ProjectedVertex& a, const ProjectedVertex& b, const ProjectedVertex& c) {
  const uint32_t ux = uint32_t(int32_t(c.sx) - a.sx), uy = uint32_t(int32_t(c.sy) - a.sy);
  const uint32_t vx = uint32_t(int32_t(b.sx) - a.sx), vy = uint32_t(int32_t(b.sy) - a.sy);
  return int32_t(ux * vy - uy * vx);
}

// z of (C - A) x (B - A), exact.
int64_t NormalZ64(const ProjectedVertex& a, const ProjectedVertex& b, const ProjectedVertex& c) {
  const int64_t ux = int64_t(c.sx) - a.sx, uy = int64_t(c.sy) - a.sy;
  const int64_t vx = int64_t(b.sx) - a.sx, vy = int64_t(b.sy) - a.sy;
  return ux * vy - uy * vx;
}

// (C - A) x (B - A) in single floats.
Point3 Normal(const ProjectedVertex& a, const ProjectedVertex& b, const ProjectedVertex& c) {
  const Extended ux = Extended(c.sx) - a.sx, uy = Extended(c.sy) - a.sy, uz = Extended(c.sz) - a.sz;
  const Extended vx = Extended(b.sx) - a.sx, vy = Extended(b.sy) - a.sy, vz = Extended(b.sz) - a.sz;
  return {Single(uy * vz - uz * vy), Single(uz * vx - ux * vz), Single(ux * vy - uy * vx)};
}

void Paint(const ScreenFace& s, uint8_t colour, Filler filler, vga::ScreenPage page) {
  const auto fill = filler == Filler::Wide ? FillTriangleWide : FillTriangle;
  fill(Saturated(s.ax), Saturated(s.ay), Saturated(s.bx), Saturated(s.by), Saturated(s.cx), Saturated(s.cy),
       colour, page);
}

const MeshMaterial& MaterialOf(std::span<const MeshMaterial> materials, int face) {
  const auto it = std::find_if(materials.begin(), materials.end(),
                               [face](const MeshMaterial& m) { return face <= m.lastFace; });
  return it == materials.end() ? materials.back() : *it;
}

}  // namespace

void LandscapeFaceColours(const data::Mesh& landscape, std::span<uint8_t> faceColour) {
  for (size_t f = 0; f < landscape.faces.size(); ++f) {
    const data::MeshFace& face = landscape.faces[f];
    const int32_t sum = int32_t(landscape.vertices[face.a].z) + landscape.vertices[face.b].z +
                        landscape.vertices[face.c].z;
    faceColour[f] = uint8_t(std::abs(sum) / 3 / 2 + 1);
  }
}

uint8_t FaceBrightness(const Point3& n, const Point3& l, uint8_t base, BrightnessRounding rounding) {
  const Extended dot = Extended(n.x) * l.x + Extended(n.y) * l.y + Extended(n.z) * l.z;
  const Extended length = std::sqrt(Extended(n.x) * n.x + Extended(n.y) * n.y + Extended(n.z) * n.z);
  const Extended value = dot * kViewZ / (length * kViewLength) * base;
  // rint rounds as nearbyint does, in the coprocessor's own instruction
  // (nearbyint goes out to the library to keep the inexact flag unraised,
  // a flag nothing here reads).
  const Extended whole = rounding == BrightnessRounding::TowardZero ? std::trunc(value) : std::rint(value);
  return whole < 0 ? 0 : uint8_t(whole);
}

int DrawMeshFlat(std::span<const data::MeshFace> faces, int faceCount, std::span<const ProjectedVertex> projected,
                 std::span<const uint8_t> faceColour, MeshWork& work, vga::ScreenPage page) {
  int n = 0;
  for (int f = 0; f < faceCount; ++f) {
    const data::MeshFace& face = faces[size_t(f)];
    const ProjectedVertex &a = projected[face.a], &b = projected[face.b], &c = projected[face.c];
    if (OffScreen(OnScreen(a, b, c, work))) continue;
    // ViewZ x N.z > 0: the face turns toward the eye.
    if (!(NormalZ32(a, b, c) < 0)) continue;
    work.keys[size_t(n)] = DepthKey(a, b, c);
    work.order[size_t(n)] = uint16_t(f);
    ++n;
  }
  SortByDepth(work.keys.data(), work.order.data(), 0, n - 1);
  for (int j = 0; j < n; ++j) {
    const data::MeshFace& face = faces[work.order[size_t(j)]];
    Paint(OnScreen(projected[face.a], projected[face.b], projected[face.c], work),
          faceColour[work.order[size_t(j)]], Filler::Narrow, page);
  }
  return n;
}

int DrawMeshLit(std::span<const data::MeshFace> faces, int faceCount, std::span<const ProjectedVertex> projected,
                std::span<const MeshMaterial> materials, const Point3& light, BrightnessRounding rounding,
                MeshWork& work, vga::ScreenPage page) {
  int n = 0;
  size_t m = 0;   // faces come in ascending order, and so do the materials
  for (int f = 0; f < faceCount; ++f) {
    const data::MeshFace& face = faces[size_t(f)];
    const ProjectedVertex &a = projected[face.a], &b = projected[face.b], &c = projected[face.c];
    if (OffScreen(OnScreen(a, b, c, work))) continue;
    // ViewZ x N.z > 0. N.z of screen words is a whole number, here exact;
    // as a Single it keeps its sign, so the test can come before the float
    // normal, which only the faces turned toward the eye need.
    if (!(NormalZ64(a, b, c) < 0)) continue;
    const Point3 normal = Normal(a, b, c);
    work.keys[size_t(n)] = DepthKey(a, b, c);
    work.order[size_t(n)] = uint16_t(f);
    ++n;
    while (m + 1 < materials.size() && f > materials[m].lastFace) ++m;
    work.brightness[size_t(f)] = FaceBrightness(normal, light, materials[m].base, rounding);
  }
  SortByDepth(work.keys.data(), work.order.data(), 0, n - 1);
  for (int j = 0; j < n; ++j) {
    const int f = work.order[size_t(j)];
    const data::MeshFace& face = faces[size_t(f)];
    const MeshMaterial& material = MaterialOf(materials, f);
    const uint8_t colour =
        material.rampStart == kCoalRamp ? 0 : uint8_t(work.brightness[size_t(f)] + 1 + material.rampStart);
    Paint(OnScreen(projected[face.a], projected[face.b], projected[face.c], work), colour, material.filler, page);
  }
  return n;
}

}  // namespace scenes
