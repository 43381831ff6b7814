// Models built from simple pieces: surfaces of revolution about any axis
// (spheres, cones, sticks, stones, hats) and open cone skirts. Every closed
// piece is wound so that (B - A) x (C - A) points out of it, which the lit
// scenes' facing test needs to show the outside.
#pragma once
#include <cmath>
#include <string>
#include <vector>

namespace models {

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b);
Vec operator-(Vec a, Vec b);
Vec operator*(double k, Vec a);
Vec Cross(Vec a, Vec b);
Vec Normalised(Vec a);

struct Vertex {
  int x, y, z;
};
struct Face {
  int a, b, c;
};

// One point of a profile: distance from the axis and height along it. A
// radius of 0 at either end is a pole, a single vertex.
struct ProfilePoint {
  double radius, height;
};

// A frame for a piece: its origin and axis; the two other directions are
// chosen so that turning from the first to the second is counter-clockwise
// seen from the axis's tip.
struct Frame {
  Vec origin;
  Vec axis{0, 0, 1};
  double turn = 0;   // radians added to every angle of the piece
};

struct Model {
  std::vector<Vertex> vertices;
  std::vector<Face> faces;
  std::vector<int> partEnds;   // face count at the end of each named part, in order

  // Closes the part made since the last call.
  void EndPart() { partEnds.push_back(int(faces.size())); }

  int AddVertex(Vec p);
  // The profile turned `segments` times about the frame's axis. With
  // `seamCopy` the first column of vertices is stored again as a last one,
  // as a generator walking the angle to 360 degrees does; the solid stays closed.
  void Revolve(const Frame& frame, const std::vector<ProfilePoint>& profile, int segments,
               bool seamCopy = false);
  // A cone skirt open at its rim: an apex and a rim of `segments` + 1 points
  // whose last one repeats the first; radius(angle) and droop(angle) shape
  // the rim (how far out, how far below the rim height).
  template <typename RadiusAt, typename DroopAt>
  void Skirt(const Frame& frame, double apexHeight, double rimHeight, int segments, RadiusAt radius,
             DroopAt droop);
};

// The frame's directions: u, v across the axis and w along it, right-handed.
void FrameDirections(const Frame& frame, Vec& u, Vec& v, Vec& w);

template <typename RadiusAt, typename DroopAt>
void Model::Skirt(const Frame& frame, double apexHeight, double rimHeight, int segments, RadiusAt radius,
                  DroopAt droop) {
  Vec u, v, w;
  FrameDirections(frame, u, v, w);
  const int apex = AddVertex(frame.origin + apexHeight * w);
  const int first = int(vertices.size());
  for (int j = 0; j <= segments; ++j) {
    const double angle = 6.283185307179586 * (j % segments) / segments;
    const double r = radius(angle);
    const double a = angle + frame.turn;
    AddVertex(frame.origin + (r * std::cos(a)) * u + (r * std::sin(a)) * v + (rimHeight - droop(angle)) * w);
  }
  for (int j = 0; j < segments; ++j) faces.push_back({apex, first + j, first + j + 1});
}

}  // namespace models
