// The player's position in the order list, which the scenes end and time by.
#pragma once
#include <cstdint>

namespace player {

// Written by the sound interrupt, read by the foreground; the high byte stays
// 0, and it stays 0 while no music plays.
inline uint16_t OrderPosition = 0;

}  // namespace player
