// The ends of a headless run that nothing else would end.
#include "host/run/headless_limits.h"

#include <algorithm>

namespace host {

std::optional<std::string> HeadlessLimits::Check(pc::Time now, bool inScenes, pc::Time lastSoundInterrupt) {
  if (!untilGiven_ && now >= kHeadlessRunLimit) {
    return "the run has gone on for " + std::to_string(kHeadlessRunLimit / pc::kSecond) +
           " s of virtual time without ending and ends here (give --until T for a longer one)";
  }
  // Leaving the scenes forgets their start, so the next ones get the full limit again.
  if (!inScenes) {
    scenesSince_.reset();
    return std::nullopt;
  }
  if (!scenesSince_) scenesSince_ = now;
  // The later of the two starts the wait, so -1, no interrupt yet, counts from the scenes' start.
  // Scenes since 5 s and a last interrupt at 12 s end the run at 32 s, not at 25 s.
  if (now - std::max(*scenesSince_, lastSoundInterrupt) < kSilentScenesLimit) return std::nullopt;
  return "the scenes wait for the music, and no sound interrupt came for " +
         std::to_string(kSilentScenesLimit / pc::kSecond) +
         " s: the card does not play as it was set up; check the card's settings (--card, --card-port, "
         "--card-irq, --card-dma), BLASTER (--blaster) and the answers to menu item 3";
}

}  // namespace host
