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
    // The song's end, and its return to a position it has played, are marked
    // as the row before is read: that row still plays all its ticks.
    if (song.ended || player::SongPasses() > 0) {
      length.end = song.ended ? SongLength::End::Ends : SongLength::End::ComesBack;
      length.order = song.ended ? 0 : song.order;
      frames += uint64_t(tick) * song.speed;
      break;
    }
    frames += tick;
  }
  length.seconds = double(frames) / mixRate;
  return length;
}

}  // namespace apps
