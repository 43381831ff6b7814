// The mesh renderer on small meshes: which faces it paints, in which order
// and colour, and how a lit face's brightness is made whole in each scene.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/page_machine.h"
#include "scenes/mesh_renderer.h"
#include "vga/screen.h"

namespace {

using draw_test::Pixel;
using scenes::BrightnessRounding;
using scenes::Filler;
using data::MeshFace;
using scenes::MeshMaterial;
using scenes::Point3;
using scenes::ProjectedVertex;

// A page and work arrays for meshes of a few faces, the centre at (0, 0).
class MeshRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    draw_test::BootHeadless();
    page_ = vga::AllocatePage();
    work_.keys = keys_;
    work_.order = order_;
    work_.brightness = brightness_;
  }

  int DrawFlat(const std::vector<MeshFace>& faces, const std::vector<uint8_t>& colours) {
    return scenes::DrawMeshFlat(faces, int(faces.size()), projected_, colours, work_, page_);
  }
  int DrawLit(const std::vector<MeshFace>& faces, const std::vector<MeshMaterial>& materials, Point3 light,
              BrightnessRounding rounding = BrightnessRounding::NearestEven) {
    return scenes::DrawMeshLit(faces, int(faces.size()), projected_, materials, light, rounding, work_, page_);
  }

  vga::ScreenPage page_ = 0;
  std::array<int16_t, 8> keys_{};
  std::array<uint16_t, 8> order_{};
  std::array<uint8_t, 8> brightness_{};
  scenes::MeshWork work_;
  // 0..2: a triangle turned toward the eye at depth 0; 3..5 the same pushed
  // 40 pixels right and nearer (depth 30); 6..8 far beyond the right edge.
  std::vector<ProjectedVertex> projected_{{10, 10, 0},  {50, 10, 0},  {30, 40, 0},  {30, 10, 30}, {70, 10, 30},
                                          {50, 40, 30}, {400, 10, 0}, {440, 10, 0}, {420, 40, 0}};
};

const MeshFace kFacing{0, 1, 2};
const MeshFace kTurnedAway{0, 2, 1};

TEST_F(MeshRendererTest, OnlyFacesTurnedTowardTheEyeArePaintedByEitherRenderer) {
  EXPECT_EQ(DrawFlat({kTurnedAway, kFacing}, {5, 9}), 1);
  EXPECT_EQ(Pixel(page_, 30, 20), 9);

  vga::ClearPage(page_);
  EXPECT_EQ(DrawLit({kTurnedAway}, {{0, 0, 10, 64, Filler::Narrow}}, {0, 0, 1}), 0);
  EXPECT_EQ(draw_test::CountSet(page_), 0);
  EXPECT_EQ(DrawLit({kFacing}, {{0, 0, 10, 64, Filler::Wide}}, {0, 0, 1}), 1);
  EXPECT_NE(Pixel(page_, 30, 20), 0);
}

TEST_F(MeshRendererTest, AFrameWhereNoFacePassesDrawsAndSortsNothing) {
  const MeshFace offScreen{6, 7, 8};
  keys_.fill(77);
  EXPECT_EQ(DrawFlat({kTurnedAway, offScreen}, {5, 5}), 0);
  EXPECT_EQ(DrawLit({kTurnedAway, offScreen}, {{0, 1, 10, 64, Filler::Narrow}}, {1, 1, 1}), 0);
  EXPECT_EQ(draw_test::CountSet(page_), 0);
  for (int16_t key : keys_) EXPECT_EQ(key, 77);
}

TEST_F(MeshRendererTest, NearerFacesArePaintedOverFartherOnesWhateverTheirPlaceInTheTable) {
  const MeshFace nearer{3, 4, 5};
  DrawFlat({nearer, kFacing}, {20, 10});
  EXPECT_EQ(Pixel(page_, 40, 20), 20);   // where the two overlap
  EXPECT_EQ(Pixel(page_, 20, 12), 10);
  vga::ClearPage(page_);
  DrawFlat({kFacing, nearer}, {10, 20});
  EXPECT_EQ(Pixel(page_, 40, 20), 20);
}

TEST_F(MeshRendererTest, ALitFaceTakesItsMaterialsRampOrColourZeroForCoal) {
  // The face's normal (C - A) x (B - A) points along -z; a light along +z
  // lights it fully: base x |L| = 10 x 2 = 20.
  const std::vector<MeshMaterial> materials{{0, 0, 10, 64, Filler::Narrow}, {1, 1, 10, scenes::kCoalRamp, Filler::Narrow}};
  vga::ClearPage(page_);
  DrawLit({kFacing, {3, 4, 5}}, materials, {0, 0, 2});
  EXPECT_EQ(brightness_[0], 20);
  EXPECT_EQ(Pixel(page_, 20, 12), 64 + 1 + 20);
  // The coal face is nearer and lit just as brightly, and black all the same.
  for (uint8_t& p : std::span(vga::PagePixels(page_), vga::kPageBytes)) p = p ? p : 7;
  DrawLit({kFacing, {3, 4, 5}}, materials, {0, 0, 2});
  EXPECT_EQ(Pixel(page_, 40, 20), 0);
  EXPECT_EQ(Pixel(page_, 60, 20), 0);
}

TEST_F(MeshRendererTest, AFaceWhoseNormalPointsAlongTheLightIsPaintedInItsRampsFirstColour) {
  DrawLit({kFacing}, {{0, 0, 30, 144, Filler::Narrow}}, {0, 0, -1});
  EXPECT_EQ(brightness_[0], 0);
  EXPECT_EQ(Pixel(page_, 30, 20), 145);
}

TEST_F(MeshRendererTest, FacesWhollyBeyondAnEdgeAreDroppedAndTheCentreMovesTheRest) {
  work_.CentreX = -200;   // the far triangle comes into view at x 200..240
  EXPECT_EQ(DrawFlat({kFacing, {6, 7, 8}}, {5, 9}), 1);
  EXPECT_EQ(Pixel(page_, 220, 20), 9);
}

struct LandscapeColourCase {
  const char* name;
  int16_t za, zb, zc;
  uint8_t colour;
};

class LandscapeFaceColour : public testing::TestWithParam<LandscapeColourCase> {};

TEST_P(LandscapeFaceColour, IsTheAbsoluteMeanHeightHalvedPlusOne) {
  const LandscapeColourCase& c = GetParam();
  const std::array<data::MeshVertex, 3> vertices{{{0, 0, c.za}, {1, 0, c.zb}, {0, 1, c.zc}}};
  const std::array<MeshFace, 1> faces{{{0, 1, 2}}};
  std::array<uint8_t, 1> colour{};
  scenes::LandscapeFaceColours({vertices, faces}, colour);
  EXPECT_EQ(colour[0], c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, LandscapeFaceColour,
    testing::Values(LandscapeColourCase{"SumMinus5", -5, 0, 0, 1}, LandscapeColourCase{"Level", 0, 0, 0, 1},
                    LandscapeColourCase{"SumSeven", 7, 0, 0, 2}, LandscapeColourCase{"HighestHill", 123, 123, 123, 62},
                    LandscapeColourCase{"SunkCorner", -55, -55, -55, 28}),
    [](const testing::TestParamInfo<LandscapeColourCase>& param) { return std::string(param.param.name); });

struct BrightnessCase {
  const char* name;
  float light;   // along +z, against the face's normal (0, 0, -1)
  uint8_t base;
  uint8_t truncated, rounded;
};

class Brightness : public testing::TestWithParam<BrightnessCase> {};

TEST_P(Brightness, SceneBTruncatesAndSceneCRoundsHalvesToEven) {
  const BrightnessCase& c = GetParam();
  const Point3 normal{0, 0, -1}, light{0, 0, c.light};
  EXPECT_EQ(scenes::FaceBrightness(normal, light, c.base, BrightnessRounding::TowardZero), c.truncated);
  EXPECT_EQ(scenes::FaceBrightness(normal, light, c.base, BrightnessRounding::NearestEven), c.rounded);
}

INSTANTIATE_TEST_SUITE_P(
    Rounding, Brightness,
    testing::Values(BrightnessCase{"TwoAndAHalf", 1.25f, 2, 2, 2}, BrightnessCase{"ThreeAndAHalf", 1.75f, 2, 3, 4},
                    BrightnessCase{"JustBelowThirteen", 1.3f, 10, 12, 13},
                    BrightnessCase{"FullLightOfTheBody", 1.7320508f, 32, 55, 55},
                    BrightnessCase{"FullLightOfTheSilverBall", 1.7320508f, 30, 51, 52},
                    BrightnessCase{"LitFromBehind", -1, 10, 0, 0}),
    [](const testing::TestParamInfo<BrightnessCase>& param) { return std::string(param.param.name); });

}  // namespace
