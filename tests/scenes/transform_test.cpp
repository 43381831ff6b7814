// Angle conversion, rotation order and the projection's numbers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "data/flake_models.h"
#include "data/scene_models.h"
#include "scenes/transform.h"
#include "support/case_name.h"

namespace {

using data::MeshVertex;
using scenes::ProjectedVertex;
using scenes::View;

TEST(HalfDegreesToRadians, MapsHalfDegreesOnRadians) {
  EXPECT_FLOAT_EQ(scenes::HalfDegreesToRadians(360), std::numbers::pi_v<float>);
  EXPECT_FLOAT_EQ(scenes::HalfDegreesToRadians(180), std::numbers::pi_v<float> / 2);
  EXPECT_FLOAT_EQ(scenes::HalfDegreesToRadians(-720), -2 * std::numbers::pi_v<float>);
}

TEST(RotatePoint, WithZeroAnglesKeepsThePointAndMakesUnitFactors) {
  View view;
  view.Factors = {0, 0, 0, 0, 0, 0};
  scenes::RotatePoint(view, 1, 1, 1);
  EXPECT_EQ(view.Factors.CosX, 1);
  EXPECT_EQ(view.Factors.SinX, 0);
  EXPECT_EQ(view.Factors.CosY, 1);
  EXPECT_EQ(view.Factors.SinY, 0);
  EXPECT_EQ(view.Factors.CosZ, 1);
  EXPECT_EQ(view.Factors.SinZ, 0);
  EXPECT_EQ(view.RotatedPoint.x, 1);
  EXPECT_EQ(view.RotatedPoint.y, 1);
  EXPECT_EQ(view.RotatedPoint.z, 1);
}

TEST(RotatePoint, RotatesAboutYThenZThenX) {
  View view;
  view.AngleY = std::numbers::pi_v<float> / 2;
  scenes::RotatePoint(view, 1, 0, 0);
  EXPECT_NEAR(view.RotatedPoint.x, 0, 1e-6);
  EXPECT_NEAR(view.RotatedPoint.y, 0, 1e-6);
  EXPECT_NEAR(view.RotatedPoint.z, 1, 1e-6);

  // A quarter turn about y takes x to z, and a quarter turn about x then
  // takes that z to y: the axes are applied in that order.
  view.AngleX = std::numbers::pi_v<float> / 2;
  scenes::RotatePoint(view, 1, 0, 0);
  EXPECT_NEAR(view.RotatedPoint.x, 0, 1e-6);
  EXPECT_NEAR(view.RotatedPoint.y, 1, 1e-6);
  EXPECT_NEAR(view.RotatedPoint.z, 0, 1e-6);
}

struct ProjectionCase {
  std::string name;
  MeshVertex vertex;
  float scale;
  ProjectedVertex expected;
};

class Projection : public testing::TestWithParam<ProjectionCase> {};

TEST_P(Projection, TurnsThePictureAndTruncatesTowardZero) {
  const ProjectionCase& c = GetParam();
  View view;
  view.EyeDistance = 1200;
  view.ProjectionScale = c.scale;
  scenes::SetRotationFactors(view);
  const std::array<MeshVertex, 1> source{c.vertex};
  std::array<ProjectedVertex, 1> out{};
  scenes::TransformVertices(view, source, 0, 0, 0, 0, -300, out);
  EXPECT_EQ(out[0].sx, c.expected.sx);
  EXPECT_EQ(out[0].sy, c.expected.sy);
  EXPECT_EQ(out[0].sz, c.expected.sz);
}

INSTANTIATE_TEST_SUITE_P(Cases, Projection,
                         testing::Values(ProjectionCase{"AtScale1", {100, 50, 0}, 1.0f, {-80, -40, -300}},
                                         ProjectionCase{"AtScale1_6", {100, 50, 0}, 1.6f, {-128, -64, -480}},
                                         ProjectionCase{"NearTheAxis", {1, 1, 0}, 1.0f, {0, 0, -300}},
                                         ProjectionCase{"Negative", {-100, -50, 0}, 1.0f, {80, 40, -300}}),
                         support::NameOfCase<ProjectionCase>);

TEST(TransformVertices, AppliesOffsetsBeforeTheRotation) {
  View view;
  view.EyeDistance = 1200;
  view.ProjectionScale = 1;
  view.AngleY = std::numbers::pi_v<float>;   // a half turn about y
  scenes::SetRotationFactors(view);
  const std::array<MeshVertex, 1> source{{{100, 0, 0}}};
  std::array<ProjectedVertex, 1> out{};
  // (100, 0, -300) turned about y is (-100, 0, 300): in front of the eye at
  // z = 1200, nearer than without the turn.
  scenes::TransformVertices(view, source, 0, 0, 0, 0, -300, out);
  EXPECT_EQ(out[0].sx, 133);   // -100 x 1200 / (300 - 1200)
  EXPECT_EQ(out[0].sz, 300);
}

TEST(TransformVertices, WritesOnlyTheGivenRange) {
  View view;
  view.EyeDistance = 100;
  view.ProjectionScale = 1;
  scenes::SetRotationFactors(view);
  const std::array<MeshVertex, 3> source{{{10, 0, 0}, {20, 0, 0}, {30, 0, 0}}};
  std::array<ProjectedVertex, 3> out{{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
  scenes::TransformVertices(view, source, 2, 1, 0, 0, 0, out);
  for (const ProjectedVertex& p : out) EXPECT_EQ(p.sx, 7);
  scenes::TransformVertices(view, source, 1, 1, 0, 0, 0, out);
  EXPECT_EQ(out[0].sx, 7);
  EXPECT_EQ(out[1].sx, -20);
  EXPECT_EQ(out[2].sx, 7);
}

TEST(TransformVertices, SaturatesPointsOnAndBehindTheEyePlane) {
  View view;
  view.EyeDistance = 100;
  view.ProjectionScale = 2;
  scenes::SetRotationFactors(view);
  const std::array<MeshVertex, 3> source{{{10, 10, 100}, {0, 0, 100}, {30000, -30000, 101}}};
  std::array<ProjectedVertex, 3> out{};
  scenes::TransformVertices(view, source, 0, 2, 0, 0, 0, out);
  EXPECT_EQ(out[0].sx, -32768);   // on the plane: without bound, saturated
  EXPECT_EQ(out[0].sy, -32768);
  EXPECT_EQ(out[1].sx, 0);
  EXPECT_EQ(out[2].sx, 32767);    // behind the eye: the far side, saturated
  EXPECT_EQ(out[2].sy, -32768);
  EXPECT_EQ(out[2].sz, 202);
}

// The projection's screen word made with the language's own conversion (the
// control word switched around it), for comparison with the run-time's Trunc.
int16_t ConvertedWord(long double value) {
  if (std::isnan(value)) return 0;
  if (value >= 32767.0L) return 32767;
  if (value <= -32768.0L) return -32768;
  return int16_t(static_cast<int32_t>(value));
}

// Points where a double's rounding would store another word than Extended
// does: a rotation line whose exact sum lies just below a Single's rounding
// midpoint (double rounds it onto the midpoint, then to even, upwards), and a
// projection whose Extended value is a whole number that double arithmetic
// misses by one unit in its last place.
TEST(TransformVertices, StoresExtendedsWordsWhereDoubleRoundingWouldDiffer) {
  View view;
  view.Factors.CosY = 1 + 0x1p-23f;
  view.Factors.SinY = -0x1p-62f;   // z1 = 3 + 3 x 2^-23 - 2^-62: Single 3 + 2^-22
  view.EyeDistance = 1200;
  view.ProjectionScale = 6666.666015625f;
  const std::vector<MeshVertex> nearMidpoint{{1, 0, 3}};
  std::vector<ProjectedVertex> out(1);
  scenes::TransformVertices(view, nearMidpoint, 0, 0, 0, 0, 0, out);
  EXPECT_EQ(out[0].sz, 19999);     // (3 + 2^-22) x S = 19999.9996; with 3 + 2^-21, 20000

  view.Factors = {};
  view.ProjectionScale = 1;
  const std::vector<MeshVertex> wholeNumber{{-385, 0, 45}};
  scenes::TransformVertices(view, wholeNumber, 0, 0, 0, 0, 0, out);
  EXPECT_EQ(out[0].sx, 400);       // -385 x 1200 / -1155, which double makes 399.99999999999994
}

// A model as a scene transforms it: its eye distance, the scales its
// projection takes, and the offsets it moves the model by.
struct ModelCase {
  const char* name;
  std::vector<MeshVertex> vertices;
  float eye;
  std::vector<float> scales;
  std::vector<std::array<int16_t, 3>> offsets;
};

// Scene C's snow: points like its random ones, lifted and scrolled through
// its range, so that some pass behind the eye.
std::vector<MeshVertex> SnowLikePoints() {
  std::vector<MeshVertex> points;
  uint32_t seed = 12345;
  for (int i = 0; i < 400; ++i) {
    const auto next = [&seed] { return int16_t((seed = seed * 1103515245u + 12345u) >> 16) % 1000; };
    points.push_back({int16_t(std::abs(next()) - 500), int16_t(std::abs(next()) - 500), int16_t(std::abs(next()))});
  }
  return points;
}

std::vector<ModelCase> ModelCases() {
  const auto all = [](const data::Mesh& m) { return std::vector<MeshVertex>(m.vertices.begin(), m.vertices.end()); };
  const std::vector<float> litScales{0.4f, 1.1f, 1.8f};
  const std::vector<std::array<int16_t, 3>> lifts{{0, -330, -300}, {0, 7, -300}, {0, 330, -300}};
  return {
      {"LargeFlake", all(data::LargeFlake), 100, {0.01f, 0.5f, 1.3f, 2}, {{0, 0, 0}}},
      {"DenseFlake", all(data::DenseFlake), 100, {0.01f, 0.5f, 1.3f, 2}, {{0, 0, 0}}},
      {"Landscape", all(data::Landscape), 1200, litScales, lifts},
      {"SnowmanAndFirs", all(data::SnowmanAndFirs), 1200, litScales, lifts},
      {"DecoratedTree", all(data::DecoratedTree), 1200, litScales, lifts},
      {"Snow", SnowLikePoints(), 1200, {0.4f, 1.6f}, {{0, -100, -1310}, {0, 0, -300}, {0, 100, -310}, {0, 50, 700}}},
  };
}

// Every vertex of every model, at angles all round each axis and at the
// scenes' eye distances, scales and offsets, projects to the same words as
// the projection evaluated wholly in Extended, with the language's conversion.
TEST(TransformVertices, ProjectsEveryModelVertexAsExtendedArithmeticDoes) {
  for (const ModelCase& c : ModelCases()) {
    const int last = int(c.vertices.size()) - 1;
    std::vector<ProjectedVertex> out(c.vertices.size());
    for (float halfDegrees = 0; halfDegrees < 720; halfDegrees += 10.37f) {
      for (const float scale : c.scales) {
        for (const auto& [offsetX, offsetY, offsetZ] : c.offsets) {
          View view;
          view.AngleX = scenes::HalfDegreesToRadians(halfDegrees);
          view.AngleY = scenes::HalfDegreesToRadians(720 - 3 * halfDegrees);
          view.AngleZ = scenes::HalfDegreesToRadians(std::floor(halfDegrees / 2));
          view.EyeDistance = c.eye;
          view.ProjectionScale = scale;
          scenes::SetRotationFactors(view);
          scenes::TransformVertices(view, c.vertices, 0, last, offsetX, offsetY, offsetZ, out);
          for (int i = 0; i <= last; ++i) {
            const MeshVertex& v = c.vertices[size_t(i)];
            const scenes::Point3 p = scenes::Rotate(view.Factors, float(v.x + offsetX), float(v.y + offsetY),
                                                    float(v.z + offsetZ));
            const long double d = c.eye, s = scale, divisor = (long double)(p.z) - d;
            if (divisor == 0) continue;   // on the eye plane: saturated, tested above
            const ProjectedVertex expected{ConvertedWord((long double)(p.x) * d / divisor * s),
                                           ConvertedWord((long double)(p.y) * d / divisor * s),
                                           ConvertedWord((long double)(p.z) * s)};
            const ProjectedVertex& got = out[size_t(i)];
            ASSERT_TRUE(got.sx == expected.sx && got.sy == expected.sy && got.sz == expected.sz)
                << c.name << " vertex " << i << " at " << halfDegrees << " half-degrees, scale " << scale
                << ", offset y " << offsetY << ": (" << got.sx << ", " << got.sy << ", " << got.sz << ") for ("
                << expected.sx << ", " << expected.sy << ", " << expected.sz << ")";
          }
        }
      }
    }
  }
}

}  // namespace
