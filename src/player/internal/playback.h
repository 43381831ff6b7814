// Player control around the sound: the output format, the song's end, the
// start of playback and the release of the output blocks.
#pragma once
#include <cstdint>

namespace player {

// Lowers `rate` to what the card can do (for the stereo wish), sets
// OutputRate and MixRate from it, and shapes the ring.
void SetMixRate(uint16_t& rate, bool stereo);
// Amplification := min(a, 127), and the OutputTable again.
void SetAmplification(uint8_t amplification);
// Sets up the card and starts the ring. `stereo` and `sixteenBit` come back
// as the card can do them. False with PlaybackError -8 without a sound
// device, -9 without a module.
bool StartPlayback(bool& stereo, bool& sixteenBit, bool halfRate);
// The sound interrupt removed, then the three output blocks back to DOS.
void FreeOutputBuffers();

}  // namespace player
