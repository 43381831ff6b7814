// The window's volume steps: 3 dB down and up between full and its floor,
// mute on its own key, and the gain the device's samples get.
#include <gtest/gtest.h>

#include <cmath>

#include "host/view/volume_control.h"

namespace host {
namespace {

TEST(VolumeControl, StepsOfThreeDecibelsBetweenFullAndTheFloor) {
  VolumeControl volume;
  EXPECT_EQ(volume.Gain(), 1.0f);
  volume.Raise();
  EXPECT_EQ(volume.Decibels(), 0) << "never above full";
  volume.Lower();
  volume.Lower();
  EXPECT_EQ(volume.Decibels(), -6);
  EXPECT_NEAR(volume.Gain(), 0.501f, 0.001f);
  EXPECT_EQ(volume.Describe(), "volume -6 dB");
  for (int i = 0; i < 40; ++i) volume.Lower();
  EXPECT_EQ(volume.Decibels(), VolumeControl::kLowestDb);
  EXPECT_GT(volume.Gain(), 0.0f) << "the floor is quiet, not mute";
}

TEST(VolumeControl, MuteKeepsTheLevelAndRaisingComesBackToIt) {
  VolumeControl volume;
  volume.Lower();
  volume.ToggleMute();
  EXPECT_EQ(volume.Gain(), 0.0f);
  EXPECT_EQ(volume.Describe(), "volume muted");
  volume.Lower();
  EXPECT_TRUE(volume.Muted()) << "lowering a muted volume leaves it muted";
  volume.Raise();
  EXPECT_FALSE(volume.Muted());
  EXPECT_EQ(volume.Decibels(), -6) << "back at its level, one step lower";
  volume.ToggleMute();
  volume.ToggleMute();
  EXPECT_FALSE(volume.Muted());
}

}  // namespace
}  // namespace host
