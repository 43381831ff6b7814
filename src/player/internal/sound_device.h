// The choice of sound device: one of the card set-up's three methods.
#pragma once
#include <cstdint>

namespace player {

// 0: the current SoundSetup as it is, without detection; 1: autodetection
// with its messages; 2: the BLASTER variable; 3: asked by hand. Any other
// method leaves DeviceReady as it was. The result is DeviceReady.
bool SelectSoundDevice(uint8_t method);

}  // namespace player
