// Twenty tiers of needles, each a cone skirt with a five-pointed rim whose
// tips droop, stacked up the trunk and turned against each other; the rims
// follow a fir's outline, so the ornaments can hang at its surface.
#include "tree.h"

#include <cmath>

#include "pieces.h"

namespace models {
namespace {

constexpr int kTiers = 20;
constexpr int kTierSegments = 25;   // five star points of five faces each
constexpr double kTreeTop = 1079;

// The radius of the tree's outline at height z.
double Outline(double z) { return 40 + 0.111 * std::pow(kTreeTop - z, 1.086); }

void AddNeedleTiers(Model& m) {
  for (int i = 0; i < kTiers; ++i) {
    const double rim = 150 + 45.0 * i;
    const double apex = i + 1 == kTiers ? kTreeTop : rim + 190 - 5.0 * i;
    const double reach = Outline(rim);
    Frame frame;
    frame.turn = 0.7 * i;
    m.Skirt(
        frame, apex, rim, kTierSegments,
        [reach](double a) { return reach * (0.8 + 0.2 * std::cos(5 * a)); },
        [reach](double a) { return 0.1 * reach * (1 + std::cos(5 * a)); });
  }
}

struct Ball {
  Vec centre;
  double radius;
  int segments, rings;
};

}  // namespace

Model MakeTree() {
  Model m;
  AddNeedleTiers(m);
  m.EndPart();
  m.Revolve(Frame{}, StickProfile(45, 12, kTreeTop), 6);
  m.EndPart();
  const Ball balls[] = {
      {{-184, 0, 281}, 40, 10, 6},   // red
      {{244, 0, 230}, 55, 14, 8},    // purple
      {{0, 155, 480}, 35, 8, 4},     // yellow
      {{0, -110, 700}, 30, 6, 3},    // silver
  };
  for (const Ball& b : balls) {
    m.Revolve(Frame{b.centre}, SphereProfile(b.radius, b.rings), b.segments);
    m.EndPart();
  }
  return m;
}

}  // namespace models
