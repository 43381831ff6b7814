// What the driver hands to the player and keeps for the restore, beside the
// settings in settings.h that other units read.
#pragma once
#include <cstdint>
#include <string>

#include "intro/machine_state.h"

namespace intro {

inline std::string ModuleFileName;   // the music module, looked up on the drive
inline uint16_t RequestedRate = 0;   // Hz; the player lowers it to what the card can do
inline uint8_t WantStereo = 0;       // 1: stereo wanted; the player leaves the effective choice
inline uint8_t Want16Bit = 0;        // 1: 16-bit output wanted; likewise
inline DosTime SavedTime;            // the time of day when the scenes began

// The driver's start routine: every setting back to its value before a run.
void StartDriver();

}  // namespace intro
