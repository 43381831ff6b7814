// The ends of a headless run nothing else ends: scenes without the music's
// interrupt, and a run that goes on past any show's length.
#include <gtest/gtest.h>

#include "host/run/headless_limits.h"

namespace host {
namespace {

// Steps HeadlessLimits through made-up moments: Check gets the machine's time, whether the scenes
// are running, and the time of the last sound interrupt, or -1 when none has come. It answers with
// a reason once the run should end. It keeps state between calls, so the tests use fresh objects
// and pass rising times.
constexpr pc::Time kS = pc::kSecond;

TEST(HeadlessLimits, ScenesWithoutASoundInterruptEndAfterTwentySeconds) {
  HeadlessLimits limits(true);
  EXPECT_FALSE(limits.Check(1 * kS, false, -1)) << "the menu and the loading wait for no music";
  EXPECT_FALSE(limits.Check(2 * kS, true, -1));
  EXPECT_FALSE(limits.Check(21 * kS, true, -1));
  const auto why = limits.Check(22 * kS, true, -1);
  ASSERT_TRUE(why);
  EXPECT_NE(why->find("no sound interrupt came for 20 s"), std::string::npos) << *why;
  EXPECT_NE(why->find("BLASTER"), std::string::npos) << *why;
}

TEST(HeadlessLimits, TheMusicsInterruptsKeepTheScenesGoing) {
  HeadlessLimits limits(true);
  for (pc::Time t = 2 * kS; t < 200 * kS; t += kS) {
    ASSERT_FALSE(limits.Check(t, true, t - kS / 70)) << t;
  }
  // The last interrupt is 19.5 s old here, just under the limit of 20 s, and 21 s old in the next
  // check.
  EXPECT_FALSE(limits.Check(219 * kS, true, 199 * kS + kS / 2));
  EXPECT_TRUE(limits.Check(220 * kS, true, 199 * kS)) << "the music stopped";
}

TEST(HeadlessLimits, TheScenesTimeCountsFromTheirStart) {
  HeadlessLimits limits(true);
  EXPECT_FALSE(limits.Check(100 * kS, false, -1));
  EXPECT_FALSE(limits.Check(101 * kS, true, -1));
  EXPECT_FALSE(limits.Check(120 * kS, true, -1));
  EXPECT_FALSE(limits.Check(121 * kS, false, -1));
  // The wait starts afresh at 122 s, so it runs out at 142 s and not at 121 s.
  EXPECT_FALSE(limits.Check(122 * kS, true, -1)) << "a new start of the scenes";
  EXPECT_TRUE(limits.Check(142 * kS, true, -1));
}

TEST(HeadlessLimits, WithoutUntilARunEndsAfterTwentyMinutes) {
  HeadlessLimits unlimited(true), limited(false);
  EXPECT_FALSE(limited.Check(kHeadlessRunLimit - 1, false, -1));
  const auto why = limited.Check(kHeadlessRunLimit, false, -1);
  ASSERT_TRUE(why);
  EXPECT_NE(why->find("1200 s"), std::string::npos) << *why;
  EXPECT_FALSE(unlimited.Check(kHeadlessRunLimit * 10, false, -1)) << "--until is the user's end";
}

}  // namespace
}  // namespace host
