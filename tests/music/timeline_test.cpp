// The scenes end and time their phases by the order position; the committed
// module must reach each position when the pictures expect it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <vector>

#include "apps/module_render.h"
#include "committed_module.h"
#include "settings/settings.h"
#include "timeline.h"

namespace {

using music::FirstReached;

// The fast clock of the scenes, in ticks per second.
constexpr double kFastClock = 1193182.0 / 2255.0;
// Music mixed before scene A's clock starts: the text fade's 64 retraces and
// the output ring's lead of 15 blocks of 650 frames.
constexpr double kRingLead = 15 * 650 / music::kMixRate;
constexpr double kMusicBeforeSceneA = 64 / 70.086 + kRingLead;

double Seconds(double sceneUnits, double ticksPerUnit) { return sceneUnits * ticksPerUnit / kFastClock; }

const music::Timeline& CommittedTimeline() {
  static const music::Timeline timeline = music::WalkTimeline(music_test::CommittedModule());
  return timeline;
}

TEST(MusicTimeline, ReachesEveryOrderPositionOnceAndInTurnBeforeItLoops) {
  const music::Timeline& timeline = CommittedTimeline();
  ASSERT_GE(timeline.changes.size(), 26u);
  for (size_t i = 0; i < timeline.changes.size(); ++i) {
    EXPECT_EQ(timeline.changes[i].order, static_cast<int>(i));
    if (i > 0) {
      EXPECT_GT(timeline.changes[i].seconds, timeline.changes[i - 1].seconds);
    }
  }
  EXPECT_GT(timeline.loopSeconds, timeline.changes.back().seconds);
}

TEST(MusicTimeline, SnowfallLastsThroughSceneAsFadeAndDriftsAtItsEnd) {
  const music::Timeline& timeline = CommittedTimeline();
  // Scene A fades out over t = 24 .. 27.15 (units of 500 ticks) and ends at order 4.
  const double fadeEnd = kMusicBeforeSceneA + Seconds(27.15, 500);
  EXPECT_GE(FirstReached(timeline, 4), fadeEnd);
  EXPECT_LE(FirstReached(timeline, 4), fadeEnd + 1.0);
  // From order 3 the flakes drift off; the last caption leaves at t = 24.
  const double lastCaption = kMusicBeforeSceneA + Seconds(24, 500);
  EXPECT_GE(FirstReached(timeline, 3), lastCaption - 2.0);
  EXPECT_LE(FirstReached(timeline, 3), lastCaption);
}

TEST(MusicTimeline, SleighRideCoversSceneBsGreetingsAndItsFadeOut) {
  const music::Timeline& timeline = CommittedTimeline();
  const double start = FirstReached(timeline, 4);
  // The last greeted names slide out by t = 18 (units of 2000 ticks); the
  // fade-out starts above position 13 and needs 63 levels at 30 per unit.
  const double namesGone = Seconds(18, 2000);
  EXPECT_GE(FirstReached(timeline, 14) - start, namesGone + 0.3);
  EXPECT_LE(FirstReached(timeline, 14) - start, 70.0);
  EXPECT_GE(FirstReached(timeline, 15) - FirstReached(timeline, 14), Seconds(63.0 / 30.0, 2000));
  // Scene B waits with a black screen through order 15.
  EXPECT_LE(FirstReached(timeline, 16) - FirstReached(timeline, 15), 5.0);
}

TEST(MusicTimeline, TreeShowsTheNewYearLineBeforeItsFadeOut) {
  const music::Timeline& timeline = CommittedTimeline();
  const double start = FirstReached(timeline, 16);
  // The new-year line appears at t = 25 (units of 1000 ticks); the fade-out
  // starts above position 23 and needs 62 levels at 50 per unit, and must end
  // before the song wraps to position 0, which is not above 23.
  const double line = Seconds(25, 1000);
  EXPECT_GE(FirstReached(timeline, 24) - start, line + 1.0);
  EXPECT_LE(FirstReached(timeline, 24) - start, 50.0);
  EXPECT_GE(FirstReached(timeline, 25) - FirstReached(timeline, 24), 3.0);
  EXPECT_GE(timeline.loopSeconds - FirstReached(timeline, 24), Seconds(62.0 / 50.0, 1000) + 1.0);
}

// The show stops the sound as soon as the tree's picture has faded out: the
// music must have died away by then, not be cut off in its last chord. What
// is heard lags the order position the scene reads by the output ring's lead
// at most. Played by the show's own player and card, the music is silence
// from then on: the card plays one byte, its resting level, over and over.
TEST(MusicTimeline, LastChordHasDiedAwayWhenTheTreeHasFadedOut) {
  const music::Timeline& timeline = CommittedTimeline();
  const double chord = FirstReached(timeline, 24);
  const double silentFrom = chord + Seconds(62.0 / 50.0, 1000) - kRingLead - 0.1;
  apps::RenderRequest request;
  request.module = std::filesystem::path(music_test::MusicFolder()) / settings::kModuleFileName;
  request.seconds = FirstReached(timeline, 25);
  std::vector<uint8_t> played;
  const apps::RenderResult result = apps::RenderModule(
      request, [](const apps::RenderFormat&) {},
      [&](std::span<const uint8_t> bytes) { played.insert(played.end(), bytes.begin(), bytes.end()); });
  ASSERT_EQ(result.outcome, apps::RenderOutcome::Rendered) << result.message;
  const auto byteAt = [&](double seconds) { return size_t(seconds * result.format.rate) * size_t(result.format.channels); };
  ASSERT_LT(byteAt(silentFrom), played.size());
  // The chord sounds as the position reaches it...
  const auto [quietest, loudest] = std::minmax_element(played.begin() + ptrdiff_t(byteAt(chord - 0.5)),
                                                       played.begin() + ptrdiff_t(byteAt(chord)));
  EXPECT_GT(*loudest - *quietest, 32);
  // ... and is gone when the sound stops.
  const uint8_t rest = played[byteAt(silentFrom)];
  const auto sounding = std::find_if(played.begin() + ptrdiff_t(byteAt(silentFrom)), played.end(),
                                     [&](uint8_t byte) { return byte != rest; });
  EXPECT_EQ(sounding, played.end()) << "still sounding at "
                                    << double(sounding - played.begin()) / result.format.channels / result.format.rate
                                    << " s, later than " << silentFrom << " s";
}

}  // namespace
