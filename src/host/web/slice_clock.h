// The machine's clock in the browser. The page can run code only in its
// callbacks, so the machine runs in slices: each animation frame grants it
// the time that has passed since the last one, and it runs until it has
// used that up, then hands the page back its thread until the next frame.
// Virtual time follows real time while the machine computes and jumps
// through its waits, never past what the frames have granted. A stall (a
// hidden tab, which gets no frames) grants at most kLongestSliceMs, so
// nothing piles up: the show pauses, and goes on where it was.
#pragma once
#include "pc/clock.h"

namespace host::slice_clock {

constexpr double kLongestSliceMs = 100.0;

// A fresh clock at 0 with nothing granted, for a new machine.
void Reset();
// The host clock the machine reads (pc::Config::hostClock): nanoseconds.
pc::Time Read();
// The page's animation frame at `pageMs` (its own clock, in milliseconds):
// grants the machine the time since the previous frame, at most the longest slice.
void GrantUntil(double pageMs);
// The machine wants to wait until `until`: the clock moves there when the
// slice allows, else to the end of the slice. False when the slice is used
// up, and the machine should hand the page its thread.
bool WaitWithinSlice(pc::Time until);
// The machine's computing has used up the slice.
bool SliceUsedUp();
// The machine takes the page's thread again after a yield.
void Resume();

}  // namespace host::slice_clock
