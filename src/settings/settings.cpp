// The settings' start routine.
#include "settings/settings.h"

namespace settings {

void StartSettings() {
  SetupMethod = 1;
  RetraceWait = 1;
  RequestedRate = 0;
  WantStereo = 0;
  Want16Bit = 0;
}

}  // namespace settings
