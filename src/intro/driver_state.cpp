// The driver's start routine.
#include "intro/driver_state.h"

#include "settings/settings.h"

namespace intro {

void StartDriver() {
  ModuleFileName = settings::kModuleFileName;
  SavedTime = DosTime{};
}

}  // namespace intro
