// The machine's clock in the browser, run in slices the animation frames grant.
#include "host/web/slice_clock.h"

#include <emscripten.h>

#include <algorithm>

namespace host::slice_clock {
namespace {

double granted = 0;          // virtual ns the machine may reach
double clock = 0;            // virtual ns the machine has reached
double wallAtResume = 0;     // the page's ms when the machine took its thread
double clockAtResume = 0;    // the clock then
double lastFrameMs = -1;     // the page's ms of the previous frame, < 0 before the first

}  // namespace

void Reset() {
  granted = clock = clockAtResume = 0;
  wallAtResume = emscripten_get_now();
  lastFrameMs = -1;
}

pc::Time Read() {
  const double computing = (emscripten_get_now() - wallAtResume) * 1e6;
  clock = std::max(clock, std::min(granted, clockAtResume + computing));
  return pc::Time(clock);
}

void GrantUntil(double pageMs) {
  if (lastFrameMs >= 0) {
    granted += std::clamp(pageMs - lastFrameMs, 0.0, kLongestSliceMs) * 1e6;
  }
  lastFrameMs = pageMs;
}

bool WaitWithinSlice(pc::Time until) {
  clock = std::max(clock, std::min(granted, double(until)));
  return double(until) <= granted;
}

bool SliceUsedUp() { return Read() >= pc::Time(granted); }

void Resume() {
  wallAtResume = emscripten_get_now();
  clockAtResume = clock;
}

}  // namespace host::slice_clock
