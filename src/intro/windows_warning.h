// The warning for a run under Windows or another DPMI host, where the show
// is slow.
#pragma once

namespace intro {

// Asks the multiplex interrupt, in order: a DPMI host, enhanced-mode Windows,
// the Windows version, real/standard-mode Windows; true at the first yes.
bool DetectWindows();

// When DetectWindows is true: the message, a short 1220 Hz beep, and a wait
// until a key is waiting. The key stays in the BIOS buffer for the menu.
void WarnIfUnderWindows();

}  // namespace intro
