// The player's error codes and the two variables that report them.
#pragma once
#include <cstdint>

namespace player {

using PlayerError = int16_t;

constexpr PlayerError kNoError = 0;
constexpr PlayerError kNotEnoughMemory = -1;
constexpr PlayerError kWrongFormat = -2;
constexpr PlayerError kFileCorrupt = -3;
constexpr PlayerError kCannotOpen = -4;
constexpr PlayerError kPackedSample = -5;
constexpr PlayerError kAlreadySetUp = -6;
constexpr PlayerError kNeed386 = -7;
constexpr PlayerError kNoSoundDevice = -8;
constexpr PlayerError kNoModule = -9;
constexpr PlayerError kNothingToPlay = -10;
constexpr PlayerError kLoadCancelled = -11;
constexpr PlayerError kSampleTooLong = -12;

inline PlayerError LoadError = 0;       // set by the loader; 0 when a load begins
inline PlayerError PlaybackError = 0;   // set by the output set-up and the start of playback

// The run-time error that ends the program when an EMS page of a pattern or
// a sample cannot be mapped while the music plays.
constexpr int kEmsMapRunError = 255;

}  // namespace player
