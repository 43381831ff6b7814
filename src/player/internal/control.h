// The player's start, the release of a module, and the exit procedure that
// tidies up on every end of the program.
#pragma once
#include <cstdint>

namespace player {

inline bool Cpu386 = false;                  // the processor has the 386's registers
inline bool DeviceReady = false;             // a sound device is chosen and configured
inline bool OutputBuffersAllocated = false;  // the output blocks exist
inline uint16_t OutputRate = 22000;          // Hz
inline uint16_t MixRate = 22000;             // Hz
inline uint8_t BlocksPerSecond = 70;
inline bool HalfRateMixing = false;
inline bool LoopSong = false;                // restart at order 0 when the song ends
inline uint8_t SongEndRule = 0;              // how the last order is found

constexpr uint16_t kDefaultRate = 22000;
constexpr int kNoDosMemoryExitCode = 1;

// Starts the player: its state, its exit procedure and the InstrumentTable.
// Ends the program with exit code 1 when DOS cannot give the table.
void InitPlayer();
// Gives back the loaded module's DOS blocks and EMS handles; nothing when no
// module is loaded.
void FreeModule();
// The processor test: a 386 keeps bits 12..14 of the flags register.
bool Is386();
// Installed by InitPlayer as an exit procedure: stops the card and gives back
// the module and the output blocks.
void PlayerExit();

}  // namespace player
