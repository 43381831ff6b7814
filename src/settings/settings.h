// The settings the driver owns and other units read: chosen on the setup
// screen or fixed by the driver, read by the card set-up, the player and the
// scenes. A unit below all of them, so each includes it without going up.
#pragma once
#include <cstdint>
#include <string_view>

namespace settings {

// The music module the show plays, looked up on the current drive.
inline constexpr std::string_view kModuleFileName = "kelm_m12.s3m";

// How the sound card is found: 1 autodetect, 2 BLASTER, 3 by hand, 0 accept
// the current setup without detection.
inline uint8_t SetupMethod = 1;
// 1: each scene waits for the vertical retrace before showing a frame.
inline uint8_t RetraceWait = 1;
inline uint16_t RequestedRate = 0;   // Hz; the player lowers it to what the card can do
inline uint8_t WantStereo = 0;       // 1: stereo wanted; the player leaves the effective choice
inline uint8_t Want16Bit = 0;        // 1: 16-bit output wanted; likewise

// The start routine: every setting back to its value before a run.
void StartSettings();

}  // namespace settings
