// The committed landscape, tree and snowman tables keep what the last two
// scenes are built for: their counts, the landscape's lattice and heights,
// the parts of the material tables, and solids that are closed and turn
// their outsides to the eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "data/scene_models.h"
#include "scenes/scene_b.h"
#include "scenes/scene_c.h"

namespace {

using data::Mesh;
using data::MeshFace;
using data::MeshVertex;

using Key = std::tuple<int, int, int>;
// The exact position as an ordered key, so that copies of a vertex stored under different indices
// compare equal in the sets below.
Key At(const MeshVertex& v) { return {v.x, v.y, v.z}; }

struct Vec {
  double x, y, z;
};
Vec Minus(const MeshVertex& a, const MeshVertex& b) { return {double(a.x - b.x), double(a.y - b.y), double(a.z - b.z)}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// (B - A) x (C - A): out of the solid when its faces turn their outsides out.
Vec Outward(const Mesh& m, const MeshFace& f) {
  // The length of this vector is twice the face's area, so it is zero exactly when the corners
  // coincide or lie on one line.
  return Cross(Minus(m.vertices[f.b], m.vertices[f.a]), Minus(m.vertices[f.c], m.vertices[f.a]));
}

// The faces first..last split into pieces that share vertices (a piece's
// stored copy of a seam vertex belongs to it through the faces that use it).
std::vector<std::vector<int>> Pieces(const Mesh& m, int first, int last) {
  // A union-find over vertex indices, sized for the whole mesh so that face indices can be used
  // directly. Vertices outside the given faces stay their own roots and never reach the result.
  std::vector<int> parent(m.vertices.size());
  std::iota(parent.begin(), parent.end(), 0);
  // Climbs to the root, pointing each visited vertex at its grandparent to shorten later climbs.
  // With the chain 3, 2, 1, 0, starting at 3 sets parent[3] to 1, then parent[1] to 0, and returns
  // 0.
  const auto find = [&](int i) {
    while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
  };
  for (int f = first; f <= last; ++f) {
    const MeshFace& face = m.faces[size_t(f)];
    // Joining goes by index, not by position: two solids that merely touch at a point stay
    // separate pieces unless they share a stored vertex.
    parent[size_t(find(face.b))] = find(face.a);
    parent[size_t(find(face.c))] = find(face.a);
  }
  std::map<int, std::vector<int>> byRoot;
  // Roots can change until the last join, so the grouping needs its own pass. Any corner of a face
  // would give the same root.
  for (int f = first; f <= last; ++f) byRoot[find(m.faces[size_t(f)].a)].push_back(f);
  std::vector<std::vector<int>> pieces;
  for (auto& [root, faces] : byRoot) pieces.push_back(faces);
  return pieces;
}

// Edges between vertex positions, in the direction each face runs them.
std::multiset<std::pair<Key, Key>> DirectedEdges(const Mesh& m, const std::vector<int>& faces) {
  // Keyed by position, so the two sides of a seam meet although their indices differ; a multiset,
  // so that a repeated edge is counted and not swallowed.
  std::multiset<std::pair<Key, Key>> edges;
  for (int f : faces) {
    const MeshFace& face = m.faces[size_t(f)];
    const Key a = At(m.vertices[face.a]), b = At(m.vertices[face.b]), c = At(m.vertices[face.c]);
    edges.insert({a, b});
    edges.insert({b, c});
    edges.insert({c, a});
  }
  return edges;
}

// Every edge is run once each way (closed, wound one way), and the volume
// the faces enclose is positive (their outsides face out).
void ExpectClosedAndOutward(const Mesh& m, const std::vector<int>& piece, const std::string& what) {
  // A face that runs an edge from P to Q needs exactly one neighbour that runs it from Q to P. A
  // failed assertion here leaves this helper, so the volume is not computed for a surface that is
  // not closed.
  const auto edges = DirectedEdges(m, piece);
  for (const auto& [from, to] : edges) {
    ASSERT_EQ(edges.count({from, to}), 1u) << what << ": an edge run twice the same way";
    ASSERT_EQ(edges.count({to, from}), 1u) << what << ": an open edge";
  }
  double volume = 0;
  for (int f : piece) {
    const MeshFace& face = m.faces[size_t(f)];
    const MeshVertex &a = m.vertices[face.a], &b = m.vertices[face.b], &c = m.vertices[face.c];
    // Adds a . (b x c), six times the signed volume of the tetrahedron from the origin to the
    // face. On a closed surface the sum does not depend on where the origin lies, and only its
    // sign matters here, so it is not divided by 6.
    volume += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) - double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
              double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
  }
  EXPECT_GT(volume, 0) << what << ": turned inside out";
}

void ExpectFacesWithArea(const Mesh& m) {
  for (size_t f = 0; f < m.faces.size(); ++f) {
    const MeshFace& face = m.faces[f];
    // Must come before Outward, which indexes the vertices without a bounds check.
    ASSERT_LT(std::max({face.a, face.b, face.c}), m.vertices.size());
    const Vec n = Outward(m, face);
    ASSERT_NE(n.x * n.x + n.y * n.y + n.z * n.z, 0) << "face " << f << " has no area";
  }
}

void ExpectEveryVertexUsed(const Mesh& m) {
  // Indices are written unchecked below, so they must already be in range.
  std::vector<bool> used(m.vertices.size());
  for (const MeshFace& f : m.faces) used[f.a] = used[f.b] = used[f.c] = true;
  EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
}

struct LitModelCase {
  const char* name;
  const Mesh* mesh;
  std::span<const scenes::MeshMaterial> materials;
  size_t vertices, faces;
  int openParts;   // the first parts are open needle skirts, not solids
};

class LitModels : public testing::TestWithParam<LitModelCase> {};

TEST_P(LitModels, HaveTheirCountsAndEachPieceIsAClosedSolidShowingItsOutside) {
  const LitModelCase& c = GetParam();
  const Mesh& m = *c.mesh;
  ASSERT_EQ(m.vertices.size(), c.vertices);
  ASSERT_EQ(m.faces.size(), c.faces);
  ExpectFacesWithArea(m);
  ExpectEveryVertexUsed(m);

  // The materials cover the faces in order, without gaps.
  ASSERT_EQ(c.materials.front().firstFace, 0);
  // With the first range starting at 0, the last ending at the face count less one (967 for the
  // tree), and each range starting right after the one before, every face belongs to exactly one
  // material.
  ASSERT_EQ(c.materials.back().lastFace, c.faces - 1);
  for (size_t k = 0; k < c.materials.size(); ++k) {
    const scenes::MeshMaterial& material = c.materials[k];
    if (k > 0) {
      ASSERT_EQ(material.firstFace, c.materials[k - 1].lastFace + 1);
    }
    const std::string part = std::string(c.name) + " part " + std::to_string(k);
    // A part may hold many solids. Testing them one by one keeps a small inside-out solid from
    // being hidden by the positive volume of a larger one.
    for (const auto& piece : Pieces(m, material.firstFace, material.lastFace)) {
      if (int(k) < c.openParts) {
        // A skirt: one way round, and its outside faces up and away from the trunk.
        for (int f : piece) {
          const Vec n = Outward(m, m.faces[size_t(f)]);
          const MeshVertex& a = m.vertices[m.faces[size_t(f)].b];
          ASSERT_GT(n.z, 0) << part;
          // The trunk is the z axis, so a corner's x and y point away from it and their product
          // with the normal must be positive. A corner on the axis would give 0 and fail.
          ASSERT_GT(n.x * a.x + n.y * a.y, 0) << part;
        }
        // The rims of a skirt have no neighbour, so the reverse edge is not required. Two
        // adjoining faces wound opposite ways would still run their shared edge twice in the same
        // direction.
        const auto edges = DirectedEdges(m, piece);
        for (const auto& e : edges) ASSERT_EQ(edges.count(e), 1u) << part;
      } else {
        ExpectClosedAndOutward(m, piece, part);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    SceneModels, LitModels,
    testing::Values(LitModelCase{"tree", &data::DecoratedTree, scenes::kTreeMaterials, 784, 968, 1},
                    LitModelCase{"snowman", &data::SnowmanAndFirs, scenes::kSnowmanMaterials, 1134, 1968, 0}),
    [](const testing::TestParamInfo<LitModelCase>& param) { return std::string(param.param.name); });

TEST(SceneModels, TheTreeStandsFromZeroTo1079WithItsBallsWhereTheyHang) {
  const Mesh& tree = data::DecoratedTree;
  const auto [lo, hi] = std::minmax_element(tree.vertices.begin(), tree.vertices.end(),
                                            [](const MeshVertex& a, const MeshVertex& b) { return a.z < b.z; });
  EXPECT_EQ(lo->z, 0);
  EXPECT_EQ(hi->z, 1079);
  EXPECT_EQ(Pieces(tree, 0, 499).size(), 20u);
  EXPECT_EQ(Pieces(tree, 500, 523).size(), 1u);
  struct Ball {
    int first, last;
    double x, y, z;
  };
  // The face ranges follow on from the 500 to 523 piece without gaps and end at 967, the tree's
  // last face; the coordinates are the expected centres.
  for (const Ball& b : {Ball{524, 643, -184, 0, 281}, Ball{644, 867, 244, 0, 230}, Ball{868, 931, 0, 155, 480},
                        Ball{932, 967, 0, -110, 700}}) {
    double x = 0, y = 0, z = 0;
    std::set<Key> seen;
    for (int f = b.first; f <= b.last; ++f) {
      const MeshFace& face = tree.faces[size_t(f)];
      for (uint16_t v : {face.a, face.b, face.c}) {
        // Each position counts once; otherwise corners shared by many faces, and seam copies,
        // would pull the average towards themselves.
        if (!seen.insert(At(tree.vertices[v])).second) continue;
        x += tree.vertices[v].x;
        y += tree.vertices[v].y;
        z += tree.vertices[v].z;
      }
    }
    const double n = double(seen.size());
    EXPECT_NEAR(x / n, b.x, 10) << b.first;
    EXPECT_NEAR(y / n, b.y, 10) << b.first;
    EXPECT_NEAR(z / n, b.z, 10) << b.first;
  }
}

TEST(SceneModels, TheSnowmansPartsHaveTheirPieces) {
  const Mesh& m = data::SnowmanAndFirs;
  // The six ranges join up from 0 to 1967 and so take in all of the mesh's faces.
  EXPECT_EQ(Pieces(m, 0, 377).size(), 27u);
  EXPECT_EQ(Pieces(m, 378, 537).size(), 10u);
  EXPECT_EQ(Pieces(m, 538, 1777).size(), 5u);
  EXPECT_EQ(Pieces(m, 1778, 1801).size(), 1u);
  EXPECT_EQ(Pieces(m, 1802, 1927).size(), 10u);
  EXPECT_EQ(Pieces(m, 1928, 1967).size(), 1u);
}

TEST(SceneModels, TheLandscapeIsTheTurnedLatticeWithItsStatedHeights) {
  const Mesh& land = data::Landscape;
  ASSERT_EQ(land.vertices.size(), 800u);
  ASSERT_EQ(land.faces.size(), 1488u);
  // Vertices are stored row by row, 25 to a row: 32 x 25 = 800. The cells between them give 31 x
  // 24 x 2 = 1488 faces.
  const auto height = [&](int r, int c) { return int(land.vertices[size_t(25 * r + c)].z); };
  std::vector<int> row0, row16;
  long sum = 0;
  int lo = 1000, hi = -1000;
  for (int r = 0; r < 32; ++r) {
    for (int c = 0; c < 25; ++c) {
      const MeshVertex& v = land.vertices[size_t(25 * r + c)];
      // A step in r moves by (37.31, 5.20) and a step in c by (-6.40, 45.94): two nearly
      // perpendicular directions, about 37.7 and 46.4 long, both turned by some 8 degrees. The
      // tolerance of 1 allows for the stored whole numbers.
      EXPECT_NEAR(v.x, -526.8 + 37.31 * r - 6.40 * c, 1.0) << r << "," << c;
      EXPECT_NEAR(v.y, -612.7 + 5.20 * r + 45.94 * c, 1.0) << r << "," << c;
      if (r >= 12 && r <= 24 && c >= 9 && c <= 19) {
        EXPECT_GE(v.z, -14) << "valley " << r << "," << c;
        EXPECT_LE(v.z, 31) << "valley " << r << "," << c;
      }
      sum += v.z;
      lo = std::min<int>(lo, v.z);
      hi = std::max<int>(hi, v.z);
    }
    if (r == 0 || r == 16)
      for (int c = 0; c < 25; ++c) (r == 0 ? row0 : row16).push_back(height(r, c));
  }
  EXPECT_EQ(row0, (std::vector<int>{112, 121, 122, 111, 100, 87, 64, 41, 33, 26, 18, 25, 37, 46, 66, 83, 93, 107,
                                    110, 107, 103, 97, 86, 66, 40}));
  EXPECT_EQ(row16, (std::vector<int>{50, 44, 38, 29, 17, 15, 13, 11, 9, 5, 3, 3, 3, 3, 3, 4, 5, 9, 12, 16, 15, 12,
                                     11, 11, 13}));
  EXPECT_EQ(lo, -55);
  EXPECT_EQ(hi, 123);
  EXPECT_EQ(height(31, 24), -55);
  // The mean may lie between 29 and 35, a height sum of 23200 to 28000.
  EXPECT_NEAR(double(sum) / 800, 32, 3);

  // Two faces a lattice cell, row by row.
  for (int r = 0; r <= 30; ++r) {
    for (int c = 0; c <= 23; ++c) {
      const int p = 25 * r + c;
      // There are 24 cells to a row but 25 vertices, so cell and vertex numbers drift apart. For r
      // = 1, c = 2 the cell is 26, with faces 52 and 53, while p is 27: the faces are {53, 28, 27}
      // and {27, 52, 53}.
      const MeshFace& first = land.faces[size_t(2 * (24 * r + c))];
      const MeshFace& second = land.faces[size_t(2 * (24 * r + c) + 1)];
      // The first face runs the shared diagonal from p to p + 26 and the second runs it back, so
      // both are wound the same way, with their outsides towards positive z.
      ASSERT_EQ(std::vector<int>({first.a, first.b, first.c}), std::vector<int>({p + 26, p + 1, p}));
      ASSERT_EQ(std::vector<int>({second.a, second.b, second.c}), std::vector<int>({p, p + 25, p + 26}));
    }
  }
}

}  // namespace
