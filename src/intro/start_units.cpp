// The program's main routine: the units' start-up, then the run.
#include "intro/intro.h"

#include "blaster/sound_setup.h"
#include "ems/ems.h"
#include "intro/driver_state.h"
#include "intro/sequence.h"
#include "player/internal/control.h"
#include "settings/settings.h"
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
  ems::EmsStart();
  blaster::StartSoundBlaster();
  player::InitPlayer();
  timer::InitTimerService();
}

void Main() {
  StartUnits();
  RunSequence();
}

}  // namespace intro
