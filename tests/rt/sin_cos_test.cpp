// SinCos: one call for both values, bit for bit what Sin and Cos give.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rt/runtime.h"

namespace {

using rt::Extended;

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// The scenes' angles: Singles in radians from tiny to tens of turns (scene
// A's angles grow with its time), both signs, and a few exact edge values.
TEST(SinCos, GivesTheBitsSinAndCosGiveForTheScenesAngles) {
  std::vector<Extended> angles{0.0L, -0.0L, 1e-30L, 0.78539816L, 1.5707964L, 3.1415927L, 6.2831855L, 1e4L, -1e4L};
  for (int i = -200000; i <= 200000; i += 7) angles.push_back(rt::Single(float(i) * 0.0087266462f));
  for (int i = 1; i < 100000; i += 3) angles.push_back(rt::Single(float(i) * 1e-3f));
  for (const Extended a : angles) {
    Extended sine, cosine;
    rt::SinCos(a, sine, cosine);
    ASSERT_TRUE(SameBits(sine, rt::Sin(a)) && SameBits(cosine, rt::Cos(a))) << double(a);
  }
}

}  // namespace
