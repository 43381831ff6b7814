// The fast PC-timer service: makes the BIOS tick count run fast enough to
// pace the scenes.
#pragma once
#include <cstdint>

namespace timer {

// Start routine: marks the service not installed.
void InitTimerService();
// Reprograms counter 0 for `rate` interrupts a second and hooks int 08h.
// Does nothing when already installed.
void InstallTimer(int32_t rate);
// Puts counter 0 and int 08h back. Does nothing when not installed.
void RemoveTimer();
// The BIOS tick count at 0040:006Ch, both halves read as one value.
uint32_t ReadTickCount();

}  // namespace timer
