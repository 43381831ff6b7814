// A headless run has nobody to close it, so it must end by itself: when the
// scenes, which wait for the music to reach their order positions, get no
// sound interrupt for a long while (the card does not answer as it was set
// up), and, without --until, after as long as any show could last. Both end
// the run as a wait that nothing can end.
#pragma once
#include <optional>
#include <string>

#include "pc/clock.h"

namespace host {

constexpr pc::Time kSilentScenesLimit = 20 * pc::kSecond;
constexpr pc::Time kHeadlessRunLimit = 20 * 60 * pc::kSecond;

class HeadlessLimits {
 public:
  // `untilGiven`: the run ends at a time of the user's, with no limit of ours.
  explicit HeadlessLimits(bool untilGiven) : untilGiven_(untilGiven) {}

  // At `now`, with the scenes running or not, and the latest sound interrupt
  // delivered (-1: none yet): why the run must end, or nothing.
  std::optional<std::string> Check(pc::Time now, bool inScenes, pc::Time lastSoundInterrupt);

 private:
  bool untilGiven_;
  std::optional<pc::Time> scenesSince_;   // when the scenes began, while they run
};

}  // namespace host
