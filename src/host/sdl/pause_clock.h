// The window's pause: a host clock for the machine that stands still while
// the show is paused, so that virtual time, and with it the music and the
// scenes, stops and goes on where it was.
#pragma once
#include "pc/clock.h"

namespace host {

// Host nanoseconds, less the time spent paused; safe from any thread.
pc::Time PausableHostClock();
// From the window's thread: stops the clock, or starts it again.
void SetClockPaused(bool paused);
bool ClockPaused();

}  // namespace host
