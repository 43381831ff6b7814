/*
 * Turns profiles into solids by appending rounded vertices and triangles to a Model. Revolve takes
 * three perpendicular directions from the frame, lays down the vertices from the profile's first
 * point to its last, then joins neighbouring rings through the indices it kept. Pieces can share
 * one Model, and the order of calls fixes the order of vertices and faces.
 */
#include "solid_builder.h"

#include <cmath>
#include <stdexcept>

namespace models {

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Normalised(Vec a) {
  const double length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  if (length == 0) throw std::runtime_error("a direction of length 0");
  return (1 / length) * a;
}

// Equal points are stored again rather than merged, so vertex counts depend only on the calls
// made.
int Model::AddVertex(Vec p) {
  vertices.push_back({int(std::lround(p.x)), int(std::lround(p.y)), int(std::lround(p.z))});
  return int(vertices.size()) - 1;
}

void FrameDirections(const Frame& frame, Vec& u, Vec& v, Vec& w) {
  w = Normalised(frame.axis);
  // Any direction not along the axis serves as the start of u.
  const Vec helper = std::fabs(w.z) < 0.9 ? Vec{0, 0, 1} : Vec{1, 0, 0};
  u = Normalised(Cross(helper, w));
  // w and u are perpendicular unit vectors, so v needs no normalising. An upright axis gives u =
  // (0, -1, 0) and v = (1, 0, 0): angle 0 faces -y.
  v = Cross(w, u);
}

// The profile must run upwards along the axis, or the faces point inwards. Only a radius of
// exactly 0 makes a pole.
void Model::Revolve(const Frame& frame, const std::vector<ProfilePoint>& profile, int segments,
                    bool seamCopy) {
  Vec u, v, w;
  FrameDirections(frame, u, v, w);
  const bool bottomPole = profile.front().radius == 0;
  const bool topPole = profile.back().radius == 0;
  const int columns = segments + (seamCopy ? 1 : 0);

  int bottom = -1, top = -1;
  if (bottomPole) bottom = AddVertex(frame.origin + profile.front().height * w);
  std::vector<int> rings;   // the first vertex of each ring
  for (size_t k = bottomPole ? 1 : 0; k < profile.size() - (topPole ? 1 : 0); ++k) {
    rings.push_back(int(vertices.size()));
    for (int j = 0; j < columns; ++j) {
      const double a = 6.283185307179586 * j / segments + frame.turn;
      const double r = profile[k].radius;
      AddVertex(frame.origin + (r * std::cos(a)) * u + (r * std::sin(a)) * v + profile[k].height * w);
    }
  }
  if (topPole) top = AddVertex(frame.origin + profile.back().height * w);
  if (rings.empty()) throw std::runtime_error("a profile without a ring");

  // Column j + 1 of the last segment is column 0 again, or its stored copy.
  const auto at = [&](int ring, int j) { return ring + (seamCopy ? j : j % segments); };
  // Each segment adds two faces per gap between rings and one per pole: a cone of 7 segments has
  // one ring and two poles, so 14 faces.
  for (int j = 0; j < segments; ++j) {
    if (bottomPole) faces.push_back({bottom, at(rings.front(), j + 1), at(rings.front(), j)});
    for (size_t k = 0; k + 1 < rings.size(); ++k) {
      const int a = at(rings[k], j), b = at(rings[k], j + 1);
      const int c = at(rings[k + 1], j + 1), d = at(rings[k + 1], j);
      faces.push_back({a, b, c});
      faces.push_back({a, c, d});
    }
    if (topPole) faces.push_back({top, at(rings.back(), j), at(rings.back(), j + 1)});
  }
}

}  // namespace models
