// The pausable host clock: the steady clock less the pauses, under one lock.
#include "host/sdl/pause_clock.h"

#include <chrono>
#include <mutex>

namespace host {
namespace {

std::mutex clockMutex;
pc::Time pausedTotal = 0;      // nanoseconds spent in pauses that have ended
pc::Time pausedSince = -1;     // the steady clock at the pause under way; -1 none

pc::Time Steady() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

pc::Time PausableHostClock() {
  const std::lock_guard<std::mutex> lock(clockMutex);
  return (pausedSince >= 0 ? pausedSince : Steady()) - pausedTotal;
}

void SetClockPaused(bool paused) {
  const std::lock_guard<std::mutex> lock(clockMutex);
  if (paused && pausedSince < 0) {
    pausedSince = Steady();
  } else if (!paused && pausedSince >= 0) {
    pausedTotal += Steady() - pausedSince;
    pausedSince = -1;
  }
}

bool ClockPaused() {
  const std::lock_guard<std::mutex> lock(clockMutex);
  return pausedSince >= 0;
}

}  // namespace host
