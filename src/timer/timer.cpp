// The PC-timer service (placeholder until it lands).
#include "timer/timer.h"

namespace timer {

void InitTimerService() {}
void InstallTimer(int32_t) {}
void RemoveTimer() {}
uint32_t ReadTickCount() { return 0; }

}  // namespace timer
