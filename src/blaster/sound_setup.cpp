// The driver's start: the record's initial values.
#include "blaster/sound_setup.h"

#include "blaster/irq.h"

namespace blaster {

void StartSoundBlaster() {
  SoundSetup = SoundSetupRecord{};
  RegisterTrialHandlers();
}

}  // namespace blaster
