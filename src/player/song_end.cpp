// The song-end rule: which order position is the song's last.
#include "player/player.h"

#include "player/internal/control.h"
#include "player/internal/module.h"
#include "player/internal/sequencer.h"

namespace player {

void SetSongEndRule(uint8_t rule) {
  SongEndRule = rule;
  const int count = ModuleInfo.OrderCount;
  int last = count > 0 ? count - 1 : 0;
  if (rule == 0) {
    while (last > 0 && OrderList[last] >= kOrderSkip) --last;
  } else {
    for (int i = 0; i < count; ++i) {
      if (OrderList[i] != kOrderEnd) continue;
      // An end marker as the very first entry has no position before it:
      // the song is then its first position only.
      last = i > 0 ? i - 1 : 0;
      break;
    }
  }
  LastOrder = uint8_t(last);
}

}  // namespace player
