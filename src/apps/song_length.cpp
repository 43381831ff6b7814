// The song's length by stepping it tick by tick with the pass counter.
#include "apps/song_length.h"

#include <cmath>

#include "player/player.h"

namespace apps {

SongLength MeasureSongLength(uint16_t mixRate, double limitSeconds) {
  player::LoopSong = false;
  player::SetPassLimit(0);
  player::StartStepping(mixRate);
  const uint64_t limit = uint64_t(std::ceil(limitSeconds * mixRate));
  SongLength length;
  uint64_t frames = 0;
  while (frames < limit) {
    const uint32_t tick = player::StepTick();
    const player::SongState song = player::CurrentSong();
    if (song.ended) {
      length.end = SongLength::End::Ends;   // after the last tick, which still plays
      frames += tick;
      break;
    }
    // The tick that steps onto a position played before is that position's
    // first again: the pass ended before it.
    if (player::SongPasses() > 0) {
      length.end = SongLength::End::ComesBack;
      length.order = song.order;
      break;
    }
    frames += tick;
  }
  length.seconds = double(frames) / mixRate;
  return length;
}

}  // namespace apps
