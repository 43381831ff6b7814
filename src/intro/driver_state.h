// What the driver keeps for itself: the module it loads and the time it
// restores. The settings other units read are in settings/settings.h.
#pragma once
#include <cstdint>
#include <string>

#include "intro/machine_state.h"

namespace intro {

inline std::string ModuleFileName;   // the music module, looked up on the drive
inline DosTime SavedTime;            // the time of day when the scenes began

// The driver's start routine: every setting back to its value before a run.
void StartDriver();

}  // namespace intro
