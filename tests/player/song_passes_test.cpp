// The song's passes: a pass ends where the song comes back to a row it has
// played in it, with the same pattern-loop state, and the pass limit ends
// the song there.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player/player.h"
#include "song_stepper.h"

namespace {

using namespace sequencer_test;
using s3m_test::Module;

struct Passes {
  std::vector<uint32_t> afterTick;           // SongPasses() after every tick
  uint32_t ticks = 0;
  bool stopped = false;
};

// Steps the song at speed 1 (a row a tick) and reads the counter after every tick.
Passes StepPasses(Module m, uint32_t ticks, bool loop, uint32_t limit = 0) {
  m.initialSpeed = 1;
  Passes passes;
  StepOptions options;
  options.loop = loop;
  options.keepTicks = false;
  options.beforeStart = [&] { player::SetPassLimit(limit); };
  options.beforeTick = [&](uint32_t tick) {
    if (tick > 0) passes.afterTick.push_back(player::SongPasses());
  };
  const Steps steps = StepSong(m, ticks, options);
  EXPECT_TRUE(steps.loaded);
  passes.ticks = steps.count;
  passes.stopped = steps.stopped;
  return passes;
}

Module Song(std::vector<uint8_t> orders, int patterns) {
  Module m = OnePatternSong();
  m.patterns.resize(size_t(patterns));
  m.orders = std::move(orders);
  return m;
}

TEST(SongPasses, ASongOfOneRowEndsAPassAtEveryReturn) {
  Module m = Song({0}, 1);
  m.patterns[0].Put(0, Effect(0, 'C', 0));   // break to row 0 of the next order: the same one
  const Passes looping = StepPasses(m, 6, true);
  EXPECT_EQ(looping.afterTick, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  const Passes limited = StepPasses(m, 100, true, 3);
  EXPECT_TRUE(limited.stopped);
  EXPECT_EQ(limited.ticks, 3u);
  const Passes once = StepPasses(m, 100, false);   // without looping the song ends after its row
  EXPECT_EQ(once.ticks, 1u);
}

TEST(SongPasses, EndWhereTheSongComesBackHoweverItGetsThere) {
  struct Case {
    const char* what;
    std::vector<uint8_t> orders;
    char command;                            // on pattern `at` row `row`, parameter `info`
    int at, row, info;
    bool loop;
    uint32_t firstPass, secondPass;          // rows of each
  };
  const Case cases[] = {
      {"two orders, the end of the list with looping", {0, 1}, 0, 0, 0, 0, true, 128, 128},
      {"two orders, a jump back to the start", {0, 1}, 'B', 1, 10, 0, false, 75, 75},
      {"a jump back to the second order", {0, 1, 2}, 'B', 2, 0, 1, false, 129, 65},
      {"a break from the last order into the first one's middle", {0, 1}, 'C', 1, 20, 0x32, true, 85, 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Module m = Song(c.orders, 3);
    if (c.command != 0) m.patterns[size_t(c.at)].Put(c.row, Effect(0, c.command, c.info));
    const uint32_t total = c.firstPass + c.secondPass;
    const Passes p = StepPasses(m, total + 1, c.loop);
    ASSERT_EQ(p.afterTick.size(), size_t(total));
    EXPECT_EQ(p.afterTick[c.firstPass - 2], 0u);
    EXPECT_EQ(p.afterTick[c.firstPass - 1], 1u);
    EXPECT_EQ(p.afterTick[total - 2], 1u);
    EXPECT_EQ(p.afterTick[total - 1], 2u);
    const Passes limited = StepPasses(m, 10'000, c.loop, 2);
    EXPECT_TRUE(limited.stopped);
    EXPECT_EQ(limited.ticks, total);
  }
}

// Rows 0 and 1 play three times (SB0, SB2): their repetitions are not
// returns, since the loop's count differs each time.
TEST(SongPasses, APatternLoopsRepetitionsAreNotAReturn) {
  Module m = Song({0}, 1);
  m.patterns[0].Put(0, Effect(0, 'S', 0xB0)).Put(1, Effect(0, 'S', 0xB2));
  const uint32_t pass = 3 * 2 + 62;
  const Passes looping = StepPasses(m, pass + 1, true);
  EXPECT_EQ(looping.afterTick[pass - 2], 0u);
  EXPECT_EQ(looping.afterTick[pass - 1], 1u);
  const Passes once = StepPasses(m, 1000, false);   // its end ends the pass too
  EXPECT_EQ(once.ticks, pass);
  EXPECT_TRUE(once.stopped);
}

// Going to an order: its row 0 plays at the next tick, a marker there passes
// on to the next pattern, and the passes count from there.
TEST(GoToOrder, TheNextTickPlaysRowZeroThereAndThePassesStartAfresh) {
  Module m = Song({0, 254, 1, 2}, 3);
  m.initialSpeed = 1;
  StepOptions options;
  options.loop = true;
  options.beforeTick = [](uint32_t tick) {
    if (tick == 5) player::GoToOrder(1);
    if (tick == 5 + 64 + 3) player::GoToOrder(0);
  };
  const Steps steps = StepSong(m, 5 + 64 + 3 + 64 * 3 + 1, options);
  EXPECT_EQ(steps.ticks[4].fromOrder, 0);
  EXPECT_EQ(steps.ticks[5].fromOrder, 2) << "the skip marker passed on";
  EXPECT_EQ(steps.ticks[5].row, 0);
  EXPECT_EQ(steps.ticks[5 + 64].fromOrder, 3);
  const size_t back = 5 + 64 + 3;
  EXPECT_EQ(steps.ticks[back].fromOrder, 0);
  EXPECT_EQ(steps.ticks[back].row, 0);
  // From order 0 the whole song is one pass: orders 0, 2 and 3 (64 rows each).
  uint32_t passes = 99;
  StepOptions counting = options;
  counting.beforeTick = [&](uint32_t tick) {
    if (tick == 5) player::GoToOrder(0);
    if (tick == 5 + 64 * 3) passes = player::SongPasses();
  };
  StepSong(m, 5 + 64 * 3 + 1, counting);
  EXPECT_EQ(passes, 1u);
}

}  // namespace
