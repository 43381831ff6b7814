// The program's main routine: the units' start-up, then the run.
#include "intro/intro.h"

#include "intro/driver_state.h"
#include "intro/sequence.h"
#include "settings/settings.h"
#include "sound/start_sound.h"
#include "timer/timer.h"
#include "vga/screen.h"

namespace intro {

void StartUnits() {
  // The run-time and its console are up before Main is called. The units
  // that hook an exit procedure start before those that do not, so that the
  // clean-ups run in the reverse order on every end.
  settings::StartSettings();
  StartDriver();
  vga::StartVga();
  sound::StartSoundUnits();
  timer::InitTimerService();
}

void Main() {
  StartUnits();
  RunSequence();
}

}  // namespace intro
