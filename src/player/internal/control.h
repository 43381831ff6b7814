// The player's control state, and the exit procedure that tidies up on every
// end of the program (InitPlayer and FreeModule are in player.h).
#pragma once
#include <cstdint>

#include "player/player.h"

namespace player {

inline bool Cpu386 = false;                  // the processor has the 386's registers
inline bool DeviceReady = false;             // a sound device is chosen and configured
inline bool OutputBuffersAllocated = false;  // the output blocks exist
inline uint16_t OutputRate = 22000;          // Hz
inline uint16_t MixRate = 22000;             // Hz
inline uint8_t BlocksPerSecond = 70;
inline bool HalfRateMixing = false;
inline uint8_t SongEndRule = 0;              // how the last order is found

constexpr uint16_t kDefaultRate = 22000;
constexpr int kNoDosMemoryExitCode = 1;

// The processor test: a 386 keeps bits 12..14 of the flags register.
bool Is386();
// Installed by InitPlayer as an exit procedure: stops the card and gives back
// the module and the output blocks.
void PlayerExit();

}  // namespace player
