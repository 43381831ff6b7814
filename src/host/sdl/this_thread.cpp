// Settings of the calling thread that SDL has no call for.
#include "host/sdl/this_thread.h"

#if defined(__linux__)
#include <sys/prctl.h>
#elif defined(__APPLE__)
#include <pthread.h>
#endif

namespace host {

void NameThisThread(const char* name) {
#if defined(__linux__)
  prctl(PR_SET_NAME, name);
#elif defined(__APPLE__)
  pthread_setname_np(name);
#else
  (void)name;
#endif
}

void UseFineTimerSlack() {
#if defined(__linux__)
  // The slack is given in nanoseconds: 1000 is one microsecond.
  prctl(PR_SET_TIMERSLACK, 1000UL);
#endif
}

}  // namespace host
