// The driver's settings that other units read: chosen on the setup screen,
// read by the card set-up and the scenes.
#pragma once
#include <cstdint>

namespace intro {

// How the sound card is found: 1 autodetect, 2 BLASTER, 3 by hand, 0 accept
// the current setup without detection.
inline uint8_t SetupMethod = 1;
// 1: each scene waits for the vertical retrace before showing a frame.
inline uint8_t RetraceWait = 1;

}  // namespace intro
