// The driver's start routine.
#include "intro/driver_state.h"

#include "intro/settings.h"

namespace intro {

void StartDriver() {
  ModuleFileName = "kelm_m12.s3m";
  RequestedRate = 0;
  WantStereo = 0;
  Want16Bit = 0;
  SavedTime = DosTime{};
  SetupMethod = 1;
  RetraceWait = 1;
}

}  // namespace intro
