// Settings of the calling thread that SDL has no call for.
#pragma once

namespace host {

// Names the calling thread, as profilers, debuggers and /proc show it (at
// most 15 characters are kept). Nothing where the system has no such name.
void NameThisThread(const char* name);

// Asks that the calling thread's timed sleeps end within about a microsecond
// of their deadline rather than the usual 50 (Linux only).
void UseFineTimerSlack();

}  // namespace host
