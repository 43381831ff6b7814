// Makes the two snowflake models of the first scene. Each flake is drawn as a
// polygon outline in the x-z plane (the dense one with a hole at its centre),
// cut into triangles by ear clipping, so that the triangles cover the figure
// once and all turn the same way; a few chosen ears are clipped first and a
// few vertices numbered first, which fixes the start of both tables. The
// maker checks every promise of the tables and writes the committed data file.
//
//   flake-maker OUTPUT.cpp [--preview PREFIX]   (PREFIX-large.pgm, PREFIX-dense.pgm)
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Point {
  int x, z;
  friend bool operator==(Point, Point) = default;
};

struct Triangle {
  int a, b, c;   // vertex indices
};

// Turning of a -> b -> c: positive one way, negative the other, 0 on a line.
long Cross(Point a, Point b, Point c) {
  return long(b.x - a.x) * (c.z - a.z) - long(b.z - a.z) * (c.x - a.x);
}

// A quarter turn that takes the -z arm to the -x arm.
Point Quarter(Point p) { return {p.z, -p.x}; }
Point Turned(Point p, int quarters) {
  for (int i = 0; i < quarters; ++i) p = Quarter(p);
  return p;
}
Point MirrorX(Point p) { return {-p.x, p.z}; }
// Mirror across the diagonal between the -z and the -x arms.
Point MirrorDiagonal(Point p) { return {p.z, p.x}; }

// ---- The figures.

// Eight arms: four long ones with swept-back leaves and, between them, four
// short spearheads. One quadrant, starting at the -z arm's tip and running
// down its left side, out along the spearhead and up the right side of the
// -x arm; the other three are its quarter turns. Named points are those the
// table must start with and the ears clipped first.
struct LargeOutline {
  std::vector<Point> points;
  std::vector<int> leafTip;   // per quadrant, the index of the -z-side leaf's tip
};

LargeOutline LargeFlakeOutline() {
  const Point tip{0, -51}, upper{-3, -44}, leafTip{-15, -39}, leafBack{-16, -20}, shaft{-3, -28},
      notch{-2, -6};
  const Point neck{-17, -18}, barb{-20, -33}, spearTip{-31, -31};
  const std::vector<Point> quadrant{tip,
                                    upper,
                                    leafTip,
                                    leafBack,
                                    shaft,
                                    notch,
                                    neck,
                                    barb,
                                    spearTip,
                                    MirrorDiagonal(barb),
                                    MirrorDiagonal(neck),
                                    MirrorDiagonal(notch),
                                    MirrorDiagonal(shaft),
                                    MirrorDiagonal(leafBack),
                                    MirrorDiagonal(leafTip),
                                    MirrorDiagonal(upper)};
  // The long arms reach 51 up, 49 down and 48 to either side.
  const std::array<Point, 4> tips{{{0, -51}, {-48, 0}, {0, 49}, {48, 0}}};
  LargeOutline outline;
  for (int q = 0; q < 4; ++q) {
    for (size_t i = 0; i < quadrant.size(); ++i) {
      Point p = Turned(quadrant[i], q);
      if (i == 0) p = tips[size_t(q)];
      if (i == 2) outline.leafTip.push_back(int(outline.points.size()));
      outline.points.push_back(p);
    }
  }
  return outline;
}

// Four long arms with many side branches around a plate with a hole. One arm
// from the plate out along its right side, over the tip and back down its
// left side; the arms follow as quarter turns.
struct DenseOutline {
  std::vector<Point> points;
  std::vector<Point> hole;
  std::vector<int> branchTip;   // per arm, the index of the right side's second branch tip
};

DenseOutline DenseFlakeOutline() {
  const std::vector<Point> side{{4, -12},  {8, -14},  {2, -17},  {19, -22}, {15, -24},
                                {17, -29}, {11, -23}, {2, -27},  {12, -33}, {2, -31},
                                {8, -35},  {2, -34},  {1, -36}};
  const int secondBranchTip = 8;
  DenseOutline outline;
  for (int q = 0; q < 4; ++q) {
    const int start = int(outline.points.size());
    for (const Point& p : side) outline.points.push_back(Turned(p, q));
    // The tips: flat at 38 up and 37 to either side, a point at 37 down.
    switch (q) {
      case 0: outline.points.insert(outline.points.end(), {{1, -38}, {-1, -38}}); break;
      case 1: outline.points.insert(outline.points.end(), {{-37, -1}, {-37, 1}}); break;
      case 2: outline.points.push_back({0, 37}); break;
      case 3: outline.points.insert(outline.points.end(), {{37, 1}, {37, -1}}); break;
    }
    for (auto p = side.rbegin(); p != side.rend(); ++p) outline.points.push_back(Turned(MirrorX(*p), q));
    outline.branchTip.push_back(start + secondBranchTip);
  }
  outline.hole = {{0, -5}, {-5, 0}, {0, 5}, {5, 0}};
  return outline;
}

// ---- Triangulation.

long TwiceArea(const std::vector<Point>& ring) {
  long area = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const Point a = ring[i], b = ring[(i + 1) % ring.size()];
    area += long(a.x) * b.z - long(b.x) * a.z;
  }
  return area;
}

// Inside the triangle or on its edges, and not one of its corners.
bool Covers(Point p, Point a, Point b, Point c, long sign) {
  if (p == a || p == b || p == c) return false;
  return Cross(a, b, p) * sign >= 0 && Cross(b, c, p) * sign >= 0 && Cross(c, a, p) * sign >= 0;
}

// Segments ab and cd cross at a point inside both (touching ends do not count).
bool Cross(Point a, Point b, Point c, Point d) {
  const long d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

void RequireSimple(const std::vector<Point>& ring, const std::string& what) {
  for (size_t i = 0; i < ring.size(); ++i) {
    for (size_t j = i + 1; j < ring.size(); ++j) {
      if (Cross(ring[i], ring[(i + 1) % ring.size()], ring[j], ring[(j + 1) % ring.size()]))
        throw std::runtime_error(what + ": edges " + std::to_string(i) + " and " + std::to_string(j) + " cross");
    }
  }
}

// Ear clipping of a polygon given as a cycle of vertex indices (a bridged
// hole repeats two of them). `firstEars` are clipped first, in that order.
std::vector<Triangle> ClipEars(const std::vector<Point>& points, std::vector<int> cycle,
                               const std::vector<int>& firstEars, long sign) {
  std::vector<Triangle> triangles;
  auto isEar = [&](size_t k) {
    const size_t n = cycle.size();
    const int a = cycle[(k + n - 1) % n], b = cycle[k], c = cycle[(k + 1) % n];
    if (Cross(points[size_t(a)], points[size_t(b)], points[size_t(c)]) * sign <= 0) return false;
    for (int v : cycle) {
      if (v == a || v == b || v == c) continue;
      if (Covers(points[size_t(v)], points[size_t(a)], points[size_t(b)], points[size_t(c)], sign))
        return false;
    }
    return true;
  };
  auto clip = [&](size_t k) {
    const size_t n = cycle.size();
    triangles.push_back({cycle[(k + n - 1) % n], cycle[k], cycle[(k + 1) % n]});
    cycle.erase(cycle.begin() + long(k));
  };
  for (int ear : firstEars) {
    const auto at = std::find(cycle.begin(), cycle.end(), ear);
    if (at == cycle.end() || !isEar(size_t(at - cycle.begin())))
      throw std::runtime_error("a chosen first ear is not an ear");
    clip(size_t(at - cycle.begin()));
  }
  while (cycle.size() > 3) {
    size_t k = 0;
    while (k < cycle.size() && !isEar(k)) ++k;
    if (k == cycle.size()) throw std::runtime_error("no ear left to clip");
    clip(k);
  }
  triangles.push_back({cycle[0], cycle[1], cycle[2]});
  return triangles;
}

// ---- Numbering: the vertices and ears the table must start with.

struct Model {
  std::vector<Point> vertices;
  std::vector<Triangle> triangles;
};

// Renumbers so that `fixed[k]` (an old index) becomes k wherever given
// (-1 = free); the other vertices follow in outline order.
Model Renumber(const std::vector<Point>& points, const std::vector<Triangle>& triangles,
               const std::vector<int>& fixed) {
  std::vector<int> newIndex(points.size(), -1);
  std::vector<bool> taken(points.size(), false);
  for (size_t k = 0; k < fixed.size(); ++k) {
    if (fixed[k] < 0) continue;
    newIndex[size_t(fixed[k])] = int(k);
    taken[k] = true;
  }
  size_t next = 0;
  for (size_t old = 0; old < points.size(); ++old) {
    if (newIndex[old] >= 0) continue;
    while (taken[next]) ++next;
    newIndex[old] = int(next);
    taken[next] = true;
  }
  Model model;
  model.vertices.resize(points.size());
  for (size_t old = 0; old < points.size(); ++old) model.vertices[size_t(newIndex[old])] = points[old];
  for (const Triangle& t : triangles)
    model.triangles.push_back({newIndex[size_t(t.a)], newIndex[size_t(t.b)], newIndex[size_t(t.c)]});
  return model;
}

// Fixes the old indices of each first ear (prev, ear, next) at the new
// numbers (first, first - 1, first - 2), as the table's first triangles read.
void FixEar(std::vector<int>& fixed, const std::vector<int>& ring, int ear, int first) {
  const size_t n = ring.size();
  const size_t at = size_t(std::find(ring.begin(), ring.end(), ear) - ring.begin());
  const int values[3] = {ring[(at + n - 1) % n], ring[at], ring[(at + 1) % n]};
  for (int i = 0; i < 3; ++i) {
    const size_t slot = size_t(first - i);
    if (fixed.size() <= slot) fixed.resize(slot + 1, -1);
    if (fixed[slot] >= 0) throw std::runtime_error("two fixed vertices share a number");
    fixed[slot] = values[i];
  }
}

int IndexOf(const std::vector<Point>& points, Point p) {
  const auto at = std::find(points.begin(), points.end(), p);
  if (at == points.end()) throw std::runtime_error("a named vertex is not on the outline");
  return int(at - points.begin());
}

Model MakeLargeFlake() {
  const LargeOutline outline = LargeFlakeOutline();
  const std::vector<Point>& points = outline.points;
  RequireSimple(points, "large flake");
  const long sign = TwiceArea(points) > 0 ? 1 : -1;
  std::vector<int> ring(points.size());
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = int(i);
  const std::vector<int> firstEars{outline.leafTip[0], outline.leafTip[1], outline.leafTip[3]};
  const std::vector<Triangle> triangles = ClipEars(points, ring, firstEars, sign);

  std::vector<int> fixed;
  FixEar(fixed, ring, firstEars[0], 4);   // (4, 3, 2): the -z arm's left leaf
  FixEar(fixed, ring, firstEars[1], 20);
  FixEar(fixed, ring, firstEars[2], 48);
  fixed[0] = IndexOf(points, {-3, -28});
  fixed[1] = IndexOf(points, {-2, -6});
  return Renumber(points, triangles, fixed);
}

Model MakeDenseFlake() {
  const DenseOutline outline = DenseFlakeOutline();
  std::vector<Point> points = outline.points;
  RequireSimple(points, "dense flake");
  const long sign = TwiceArea(points) > 0 ? 1 : -1;
  // The hole runs the other way round; it is joined to the outline by a
  // bridge from its first vertex to the plate corner of the -z arm, which
  // it can see.
  std::vector<Point> hole = outline.hole;
  if (TwiceArea(hole) * sign > 0) std::reverse(hole.begin(), hole.end());
  const int holeStart = int(points.size());
  points.insert(points.end(), hole.begin(), hole.end());
  const int bridgeOuter = 0;
  std::vector<int> ring;
  for (int i = 0; i <= bridgeOuter; ++i) ring.push_back(i);
  for (size_t i = 0; i <= hole.size(); ++i) ring.push_back(holeStart + int(i % hole.size()));
  for (int i = bridgeOuter; i < holeStart; ++i) ring.push_back(i);
  for (size_t i = 0; i + 1 < outline.points.size(); ++i) {
    for (size_t j = 0; j < hole.size(); ++j) {
      if (Cross(points[i], points[i + 1], hole[j], hole[(j + 1) % hole.size()]))
        throw std::runtime_error("dense flake: the hole crosses the outline");
    }
  }
  const std::vector<int> firstEars{outline.branchTip[0], outline.branchTip[1], outline.branchTip[2]};
  const std::vector<Triangle> triangles = ClipEars(points, ring, firstEars, sign);

  std::vector<int> fixed;
  FixEar(fixed, ring, firstEars[0], 58);
  FixEar(fixed, ring, firstEars[1], 31);
  FixEar(fixed, ring, firstEars[2], 85);
  const Point first[4] = {{4, -12}, {2, -17}, {11, -23}, {19, -22}};
  for (int k = 0; k < 4; ++k) fixed[size_t(k)] = IndexOf(points, first[k]);
  return Renumber(points, triangles, fixed);
}

// ---- Checks: what the scene and its tests rely on.

struct Promise {
  size_t vertices, triangles;
  int minX, maxX, minZ, maxZ;
  std::vector<Point> firstVertices;
  std::vector<std::array<int, 3>> firstTriangles;
};

void Check(const Model& m, const Promise& p, const std::string& name) {
  auto fail = [&](const std::string& what) { throw std::runtime_error(name + ": " + what); };
  if (m.vertices.size() != p.vertices) fail("vertex count " + std::to_string(m.vertices.size()));
  if (m.triangles.size() != p.triangles) fail("triangle count " + std::to_string(m.triangles.size()));
  int minX = 1 << 20, maxX = -minX, minZ = minX, maxZ = -minX;
  for (const Point& v : m.vertices) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minZ = std::min(minZ, v.z);
    maxZ = std::max(maxZ, v.z);
  }
  if (minX != p.minX || maxX != p.maxX || minZ != p.minZ || maxZ != p.maxZ) fail("extent");
  for (size_t i = 0; i < p.firstVertices.size(); ++i)
    if (!(m.vertices[i] == p.firstVertices[i])) fail("first vertex " + std::to_string(i));
  for (size_t i = 0; i < p.firstTriangles.size(); ++i) {
    const Triangle& t = m.triangles[i];
    if (t.a != p.firstTriangles[i][0] || t.b != p.firstTriangles[i][1] || t.c != p.firstTriangles[i][2])
      fail("first triangle " + std::to_string(i));
  }
  std::vector<bool> used(m.vertices.size(), false);
  long sign = 0;
  for (const Triangle& t : m.triangles) {
    const long turn = Cross(m.vertices[size_t(t.a)], m.vertices[size_t(t.b)], m.vertices[size_t(t.c)]);
    if (turn == 0) fail("a triangle without area");
    if (sign == 0) sign = turn > 0 ? 1 : -1;
    if (turn * sign < 0) fail("triangles turning both ways");
    used[size_t(t.a)] = used[size_t(t.b)] = used[size_t(t.c)] = true;
  }
  if (std::find(used.begin(), used.end(), false) != used.end()) fail("an unused vertex");
}

// ---- Output.

std::string Table(const std::string& name, const Model& m) {
  std::ostringstream out;
  out << "constexpr data::MeshVertex k" << name << "Vertices[" << m.vertices.size() << "] = {\n";
  for (size_t i = 0; i < m.vertices.size(); i += 6) {
    out << "   ";
    for (size_t j = i; j < std::min(i + 6, m.vertices.size()); ++j)
      out << " {" << m.vertices[j].x << ", 0, " << m.vertices[j].z << "},";
    out << "\n";
  }
  out << "};\n\nconstexpr data::MeshFace k" << name << "Faces[" << m.triangles.size() << "] = {\n";
  for (size_t i = 0; i < m.triangles.size(); i += 6) {
    out << "   ";
    for (size_t j = i; j < std::min(i + 6, m.triangles.size()); ++j)
      out << " {" << m.triangles[j].a << ", " << m.triangles[j].b << ", " << m.triangles[j].c << "},";
    out << "\n";
  }
  out << "};\n\n";
  return out.str();
}

std::string DataFile(const Model& large, const Model& dense) {
  std::ostringstream out;
  out << "// The snowflake models of the first scene, flat in the x-z plane.\n"
         "// Generated by tools/flakes (cmake --build <build> --target regenerate-data);\n"
         "// edit the outlines there, not this file.\n"
         "#include \"data/flake_models.h\"\n\n"
         "namespace data {\n"
         "namespace {\n\n"
      << Table("LargeFlake", large) << Table("DenseFlake", dense)
      << "}  // namespace\n\n"
         "const data::Mesh LargeFlake{kLargeFlakeVertices, kLargeFlakeFaces};\n"
         "const data::Mesh DenseFlake{kDenseFlakeVertices, kDenseFlakeFaces};\n\n"
         "}  // namespace data\n";
  return out.str();
}

// A picture of the triangles, each a shade of its own, 4 pixels a unit.
void WritePreview(const Model& m, const std::string& path) {
  const int scale = 4, size = 110 * scale;
  std::vector<uint8_t> image(size_t(size * size), 0);
  for (size_t n = 0; n < m.triangles.size(); ++n) {
    const Triangle& t = m.triangles[n];
    const Point a = m.vertices[size_t(t.a)], b = m.vertices[size_t(t.b)], c = m.vertices[size_t(t.c)];
    const long sign = Cross(a, b, c) > 0 ? 1 : -1;
    for (int py = 0; py < size; ++py) {
      for (int px = 0; px < size; ++px) {
        // Sample at the pixel centre, in units of 1/scale.
        const Point s{(px - size / 2) * 2 + 1, (py - size / 2) * 2 + 1};
        const Point A{a.x * scale * 2, a.z * scale * 2}, B{b.x * scale * 2, b.z * scale * 2},
            C{c.x * scale * 2, c.z * scale * 2};
        if (Cross(A, B, s) * sign >= 0 && Cross(B, C, s) * sign >= 0 && Cross(C, A, s) * sign >= 0)
          image[size_t(py * size + px)] = uint8_t(90 + (n * 37) % 160);
      }
    }
  }
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << size << ' ' << size << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.data()), long(image.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
    std::cerr << "usage: flake-maker OUTPUT.cpp [--preview PREFIX]\n";
    return 2;
  }
  try {
    const Model large = MakeLargeFlake();
    Check(large, {64, 62, -48, 48, -51, 49, {{-3, -28}, {-2, -6}, {-16, -20}, {-15, -39}},
                  {{4, 3, 2}, {20, 19, 18}, {48, 47, 46}}},
          "large flake");
    const Model dense = MakeDenseFlake();
    Check(dense, {115, 115, -37, 37, -38, 37, {{4, -12}, {2, -17}, {11, -23}, {19, -22}},
                  {{58, 57, 56}, {31, 30, 29}, {85, 84, 83}}},
          "dense flake");
    std::ofstream out(argv[1], std::ios::binary);
    out << DataFile(large, dense);
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
    if (argc == 4) {
      WritePreview(large, std::string(argv[3]) + "-large.pgm");
      WritePreview(dense, std::string(argv[3]) + "-dense.pgm");
    }
  } catch (const std::exception& e) {
    std::cerr << "flake-maker: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
