// A snowman of three snowballs on the landscape's valley floor, with stick
// arms, a carrot nose, coal eyes and mouth and a bucket hat, and nine fir
// trees of three cones each standing round him on the ground.
#include "snowman.h"

#include <cmath>

#include "landscape.h"
#include "pieces.h"

namespace models {
namespace {

constexpr double kPi = 3.141592653589793;

struct Fir {
  double x, y, height;
};

// Three cones, each narrower and higher than the one below.
void AddFirs(Model& m) {
  const Fir firs[] = {
      {-120, 60, 150}, {-100, -110, 130}, {30, -160, 165}, {150, -90, 140}, {170, 60, 160},
      {80, 160, 125},  {-60, 170, 150},   {-210, -20, 170}, {230, -210, 180},
  };
  int n = 0;
  for (const Fir& f : firs) {
    const double ground = GroundHeight(f.x, f.y) - 5;
    const double h = f.height;
    struct Tier {
      double base, radius, height;
    };
    const Tier tiers[] = {{0.08 * h, 0.36 * h, 0.55 * h}, {0.34 * h, 0.28 * h, 0.42 * h}, {0.58 * h, 0.19 * h, 0.42 * h}};
    for (const Tier& t : tiers) {
      Frame frame{{f.x, f.y, ground + t.base}};
      frame.turn = 0.9 * n++;
      m.Revolve(frame, ConeProfile(t.radius, t.height), 7);
    }
  }
}

// The point of the head's surface in direction (side, front, up), sideways
// angle `across` and height angle `lift` from its centre, and that direction.
struct SurfacePoint {
  Vec at, out;
};
SurfacePoint OnSphere(Vec centre, double radius, double across, double lift) {
  const Vec out{std::sin(across) * std::cos(lift), -std::cos(across) * std::cos(lift), std::sin(lift)};
  return {centre + radius * out, out};
}

}  // namespace

Model MakeSnowmanAndFirs() {
  Model m;
  AddFirs(m);
  m.EndPart();

  // Sizes in the snowman's own units, k model units each.
  constexpr double k = 0.5;
  const double ground = GroundHeight(0, 0);
  const Vec belly{0, 0, ground + 45 * k}, chest{0, 0, ground + 122 * k}, head{0, 0, ground + 179 * k};
  const double bellyRadius = 52 * k, chestRadius = 39 * k, headRadius = 28 * k;

  // Arms: from each shoulder an upper arm and a forearm, then three twig
  // fingers. Twigs keep a thickness of whole units, and each starts a little
  // way along from the end of the one before, so no two pieces share a point.
  for (int side = -1; side <= 1; side += 2) {
    const Vec shoulder = chest + k * Vec{side * 44.0, 0, 8};
    const Vec elbow = shoulder + k * Vec{side * 42.0, -6, 22};
    const Vec hand = elbow + k * Vec{side * 36.0, -4, 30};
    const auto twig = [&m](Vec from, Vec to, double baseRadius, double endRadius) {
      const Vec along = to - from;
      const double length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
      m.Revolve(Frame{from + (1 / length) * along, along}, StickProfile(baseRadius, endRadius, length), 4);
    };
    twig(shoulder, elbow, 3, 2.5);
    twig(elbow, hand, 2.5, 2);
    for (const Vec& f : {Vec{side * 14.0, -2, 18}, Vec{side * 20.0, 0, 4}, Vec{side * 10.0, 3, -12}})
      twig(hand, hand + k * f, 2, 2);
  }
  m.EndPart();

  m.Revolve(Frame{belly}, SphereProfile(bellyRadius, 10), 18, true);
  m.Revolve(Frame{chest}, SphereProfile(chestRadius, 10), 18, true);
  m.Revolve(Frame{head}, SphereProfile(headRadius, 10), 18, true);
  for (int side = -1; side <= 1; side += 2)
    m.Revolve(Frame{chest + k * Vec{side * 42.0, 0, 8}}, SphereProfile(13 * k, 5), 8, true);
  m.EndPart();

  // The carrot points forward (toward -y) from the middle of the face.
  const SurfacePoint nose = OnSphere(head, headRadius - 3 * k, 0, 0);
  m.Revolve(Frame{nose.at, nose.out}, ConeProfile(7 * k, 42 * k), 12);
  m.EndPart();

  // Coal: two eyes and a smile of eight stones, half sunk into the snow.
  const double eyes[][2] = {{-0.38, 0.36}, {0.38, 0.36}};
  for (const auto& e : eyes) {
    const SurfacePoint p = OnSphere(head, headRadius, e[0], e[1]);
    m.Revolve(Frame{p.at, p.out}, StoneProfile(6 * k, 4 * k), 7);
  }
  for (int j = 0; j < 8; ++j) {
    const double across = -0.56 + 0.16 * j;
    const double lift = -0.30 - 0.12 * std::cos(kPi * (j - 3.5) / 7.0);
    const SurfacePoint p = OnSphere(head, headRadius, across, lift);
    m.Revolve(Frame{p.at, p.out}, StoneProfile((j == 3 ? 5.5 : 4.5) * k, 3.5 * k), j == 3 ? 7 : 6);
  }
  m.EndPart();

  // A bucket turned upside down on the head.
  m.Revolve(Frame{head + Vec{0, 0, headRadius - 7 * k}}, StickProfile(24 * k, 19 * k, 34 * k), 10, true);
  m.EndPart();
  return m;
}

}  // namespace models
