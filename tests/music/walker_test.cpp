// The row walk behind the timeline checks, on small songs whose times are
// known from the player's rules.
#include <gtest/gtest.h>

#include "timeline.h"

namespace {

// Builds small songs whose length can be counted by hand, walks them with WalkTimeline and
// compares the order changes and the loop time with that count. Song gives empty 64-row patterns
// played once each in number order on two channels, and Put places a single command in a cell. The
// tests then count rows or ticks up to the start of a pattern's last row, where the order moves.
music::Module Song(int patterns) {
  music::Module module;
  module.initialSpeed = 6;
  module.initialTempo = 125;
  module.channelSettings.fill(music::kChannelUnused);
  module.channelSettings[0] = 0;
  module.channelSettings[1] = 8;
  module.patterns.resize(static_cast<size_t>(patterns));
  for (int p = 0; p < patterns; ++p) module.orders.push_back(static_cast<uint8_t>(p));
  return module;
}

void Put(music::Module& module, int pattern, int row, int channel, char command, int info) {
  music::Cell& cell = module.patterns[static_cast<size_t>(pattern)].rows[static_cast<size_t>(row)]
                                     [static_cast<size_t>(channel)];
  // Commands are stored as letter numbers, so 'A' becomes 1 and 'T' 20; 0 is left for a cell
  // without a command.
  cell.command = static_cast<uint8_t>(command - 64);
  cell.info = static_cast<uint8_t>(info);
}

// A tick lasts 2.5 / tempo seconds in whole frames: 45454 * 2.5 / 125 = 909.08, cut to 909. Tempo
// 250 gives 454 the same way.
constexpr double kRow125 = 6 * 909 / music::kMixRate;  // a row at speed 6, tempo 125

TEST(TimelineWalk, OrderMovesAtTheStartOfEachPatternsLastRow) {
  const music::Timeline timeline = music::WalkTimeline(Song(2));
  ASSERT_EQ(timeline.changes.size(), 2u);
  EXPECT_NEAR(timeline.changes[1].seconds, 63 * kRow125, 1e-9);
  // The second pattern starts after 64 rows and its last row 63 later, hence 127.
  EXPECT_NEAR(timeline.loopSeconds, 127 * kRow125, 1e-9);
}

TEST(TimelineWalk, FollowsBreakLoopDelaySpeedAndTempo) {
  struct Case {
    const char* what;
    void (*shape)(music::Module&);
    double orderOneAt;
  };
  // Unshaped, order 1 comes at row 63. A break makes row 15 the last one; the loop adds 8 rows
  // (71), the delay 2 (65). Speed 3 already halves row 0, while the tempo case counts one old
  // tick, five new ones and 62 full rows.
  const Case cases[] = {
      {"break after row 15", [](music::Module& m) { Put(m, 0, 15, 1, 'C', 0); }, 15 * kRow125},
      {"rows 8..15 twice", [](music::Module& m) { Put(m, 0, 8, 0, 'S', 0xB0); Put(m, 0, 15, 1, 'S', 0xB1); },
       71 * kRow125},
      {"row 4 three times", [](music::Module& m) { Put(m, 0, 4, 0, 'S', 0xE2); }, 65 * kRow125},
      {"speed 3 from row 0", [](music::Module& m) { Put(m, 0, 0, 0, 'A', 3); }, 63 * kRow125 / 2},
      // The row that sets a tempo plays its first tick at the old one.
      {"tempo 250 from row 0", [](music::Module& m) { Put(m, 0, 0, 0, 'T', 250); },
       (909 + 5 * 454 + 62 * 6 * 454) / music::kMixRate},
  };
  for (const Case& c : cases) {
    music::Module module = Song(2);
    c.shape(module);
    const music::Timeline timeline = music::WalkTimeline(module);
    ASSERT_GE(timeline.changes.size(), 2u) << c.what;
    EXPECT_NEAR(music::FirstReached(timeline, 1), c.orderOneAt, 1e-9) << c.what;
  }
}

}  // namespace
