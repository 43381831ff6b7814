// How long a song plays, found by stepping it as playback does, without a
// card: to its end, or to where it comes back to a position it has already
// played (the player's pass rule, the one s3m-render stops at).
#pragma once
#include <cstdint>

namespace apps {

// The longest the tools follow a song that neither ends nor comes back.
constexpr double kLongestSongSeconds = 20 * 60;

struct SongLength {
  enum class End {
    Ends,          // the song ends by itself
    ComesBack,     // it comes back to a position it has played: at `order`, it would go on for ever
    Neither,       // within the limit it did neither
  };
  End end = End::Neither;
  double seconds = 0;   // up to the end, the return, or the limit
  uint16_t order = 0;   // ComesBack: the order position it comes back to
};

// With a module loaded, inside the program on the machine: steps the song at
// `mixRate` Hz for at most `limitSeconds`. The player's stepping state is
// its own afterwards.
SongLength MeasureSongLength(uint16_t mixRate, double limitSeconds);

}  // namespace apps
