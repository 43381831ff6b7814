// The committed snowflake tables keep the shape the first scene is built for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/flake_models.h"

namespace {

// A parameterized test holds two mesh tables to expected counts, bounds and leading rows written
// out by hand, so an altered table shows up as a mismatch. It then goes through the faces with
// Turn, which gives the winding of one triangle, and marks the vertices they use. Counts are
// checked first because the later loops index the tables directly.
struct FlakeCase {
  const char* name;
  const data::Mesh* mesh;
  size_t vertices, faces;
  int minX, maxX, minZ, maxZ;
  std::array<data::MeshVertex, 4> firstVertices;
  std::array<data::MeshFace, 3> firstFaces;
};

class FlakeModels : public testing::TestWithParam<FlakeCase> {};

// Cross product of two edges in the XZ plane: its sign tells the winding, and zero means the
// corners lie on one line. For corners (-3,-28), (-2,-6), (-16,-20) it is 1*8 - 22*(-13) = 294.
long Turn(const data::Mesh& m, const data::MeshFace& f) {
  const data::MeshVertex a = m.vertices[f.a], b = m.vertices[f.b], c = m.vertices[f.c];
  return long(b.x - a.x) * (c.z - a.z) - long(b.z - a.z) * (c.x - a.x);
}

TEST_P(FlakeModels, AreFlatOneWayRoundAndUseEveryVertex) {
  const FlakeCase& c = GetParam();
  const data::Mesh& m = *c.mesh;
  ASSERT_EQ(m.vertices.size(), c.vertices);
  ASSERT_EQ(m.faces.size(), c.faces);

  int minX = 1000, maxX = -1000, minZ = 1000, maxZ = -1000;
  for (const data::MeshVertex& v : m.vertices) {
    EXPECT_EQ(v.y, 0);
    minX = std::min<int>(minX, v.x);
    maxX = std::max<int>(maxX, v.x);
    minZ = std::min<int>(minZ, v.z);
    maxZ = std::max<int>(maxZ, v.z);
  }
  EXPECT_EQ(std::vector<int>({minX, maxX, minZ, maxZ}), std::vector<int>({c.minX, c.maxX, c.minZ, c.maxZ}));

  for (size_t i = 0; i < c.firstVertices.size(); ++i) {
    EXPECT_EQ(m.vertices[i].x, c.firstVertices[i].x) << i;
    EXPECT_EQ(m.vertices[i].z, c.firstVertices[i].z) << i;
  }
  for (size_t i = 0; i < c.firstFaces.size(); ++i) {
    EXPECT_EQ(std::vector<int>({m.faces[i].a, m.faces[i].b, m.faces[i].c}),
              std::vector<int>({c.firstFaces[i].a, c.firstFaces[i].b, c.firstFaces[i].c}))
        << i;
  }

  std::vector<bool> used(m.vertices.size(), false);
  // The first face sets the direction; a product above zero means the same sign.
  const long firstTurn = Turn(m, m.faces[0]);
  for (const data::MeshFace& f : m.faces) {
    // Fatal, so a bad index ends the test before Turn reads through it.
    ASSERT_LT(f.a, m.vertices.size());
    ASSERT_LT(f.b, m.vertices.size());
    ASSERT_LT(f.c, m.vertices.size());
    const long turn = Turn(m, f);
    EXPECT_NE(turn, 0);
    EXPECT_GT(turn * firstTurn, 0) << "a face turning the other way";
    used[f.a] = used[f.b] = used[f.c] = true;
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
}

// The last argument makes each case's name the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Both, FlakeModels,
    testing::Values(FlakeCase{"Large", &data::LargeFlake, 64, 62, -48, 48, -51, 49,
                              {{{-3, 0, -28}, {-2, 0, -6}, {-16, 0, -20}, {-15, 0, -39}}},
                              {{{4, 3, 2}, {20, 19, 18}, {48, 47, 46}}}},
                    FlakeCase{"Dense", &data::DenseFlake, 115, 115, -37, 37, -38, 37,
                              {{{4, 0, -12}, {2, 0, -17}, {11, 0, -23}, {19, 0, -22}}},
                              {{{58, 57, 56}, {31, 30, 29}, {85, 84, 83}}}}),
    [](const testing::TestParamInfo<FlakeCase>& param) { return std::string(param.param.name); });

}  // namespace
