// Angle conversion, rotation order and the projection's numbers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "data/flake_models.h"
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

// Every vertex of every model, at angles all round each axis and at the
// scenes' eye distances and scales, projects to the same words as with the
// language's conversion.
TEST(TransformVertices, TruncatesEveryModelVertexAsTheLanguageConverts) {
  const data::Mesh* models[] = {&data::LargeFlake, &data::DenseFlake};
  const std::array<std::array<float, 2>, 3> eyeAndScale{{{100, 0.5f}, {100, 2}, {1200, 1.6f}}};
  for (const data::Mesh* model : models) {
    const int last = int(model->vertices.size()) - 1;
    std::vector<ProjectedVertex> out(model->vertices.size());
    for (int halfDegrees = 0; halfDegrees < 720; halfDegrees += 11) {
      for (const auto& [eye, scale] : eyeAndScale) {
        View view;
        view.AngleX = scenes::HalfDegreesToRadians(float(halfDegrees));
        view.AngleY = scenes::HalfDegreesToRadians(float(720 - 3 * halfDegrees));
        view.AngleZ = scenes::HalfDegreesToRadians(float(halfDegrees / 2));
        view.EyeDistance = eye;
        view.ProjectionScale = scale;
        scenes::SetRotationFactors(view);
        scenes::TransformVertices(view, model->vertices, 0, last, 0, 0, 0, out);
        for (int i = 0; i <= last; ++i) {
          const MeshVertex& v = model->vertices[size_t(i)];
          const scenes::Point3 p = scenes::Rotate(view.Factors, v.x, v.y, v.z);
          const long double d = eye, s = scale, divisor = (long double)(p.z) - d;
          const ProjectedVertex expected{ConvertedWord((long double)(p.x) * d / divisor * s),
                                         ConvertedWord((long double)(p.y) * d / divisor * s),
                                         ConvertedWord((long double)(p.z) * s)};
          ASSERT_EQ(out[size_t(i)].sx, expected.sx) << "vertex " << i << " at " << halfDegrees;
          ASSERT_EQ(out[size_t(i)].sy, expected.sy) << "vertex " << i << " at " << halfDegrees;
          ASSERT_EQ(out[size_t(i)].sz, expected.sz) << "vertex " << i << " at " << halfDegrees;
        }
      }
    }
  }
}

}  // namespace
