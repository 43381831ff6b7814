// The show's own sequencer steps the committed module tick by tick from its
// start to its end; when its order position changes, read from the per-tick
// dump, must agree with the timeline the composer's tool computes for the
// scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "committed_module.h"
#include "stepped_module.h"
#include "timeline.h"

namespace {

struct Stepped {
  music::Timeline timeline;      // as the composer's tool records it
  bool ended = false;            // the dump stops at the song's end
};

// Reads the committed module's timeline from the show's per-tick dump at
// 45454 Hz.
Stepped StepModule(bool ems) {
  Stepped result;
  result.timeline.changes.push_back({0, 0.0});
  unsigned order = 0;
  result.ended = music_test::StepCommittedModule(ems, [&](const music_test::TickLine& line) {
    if (!line.firstOfTick) return;
    const double tickStart = double(line.startFrame) / music::kMixRate;
    if (line.order != order) result.timeline.changes.push_back({int(line.order), tickStart});
    order = line.order;
    result.timeline.loopSeconds = tickStart;
  });
  // The tick that ends the song moves the order position past the last.
  result.timeline.changes.pop_back();
  return result;
}

void ExpectSameTimeline(const Stepped& stepped, const music::Timeline& planned) {
  ASSERT_TRUE(stepped.ended);
  ASSERT_EQ(stepped.timeline.changes.size(), planned.changes.size());
  for (size_t i = 0; i < planned.changes.size(); ++i) {
    EXPECT_EQ(stepped.timeline.changes[i].order, planned.changes[i].order) << i;
    EXPECT_DOUBLE_EQ(stepped.timeline.changes[i].seconds, planned.changes[i].seconds) << i;
  }
  EXPECT_DOUBLE_EQ(stepped.timeline.loopSeconds, planned.loopSeconds);
}

TEST(SequencerTimeline, CommittedModuleStepsToItsEndAsTheComposerPlannedWithAndWithoutEms) {
  const music::Timeline planned = music::WalkTimeline(music_test::CommittedModule());
  for (bool ems : {true, false}) {
    SCOPED_TRACE(ems ? "with EMS" : "without EMS");
    ExpectSameTimeline(StepModule(ems), planned);
  }
}

}  // namespace
