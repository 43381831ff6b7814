// The per-tick dump of the sequencer's state.
#include "player/player.h"

#include <cstdio>

#include "player/internal/module.h"
#include "player/internal/sequencer.h"

namespace player {

const char kTickDumpHeader[] =
    "tick\torder\trow\tspeed\ttempo\tframes\tchannel\tnote\tinstrument\tvolume\tperiod\tstep\tposition\tactive";

// The tick runs before its lines are written, so they show the state after it, and the tick that
// stops the song still gets its lines.
void DumpTicks(uint32_t ticks, const std::function<void(const std::string& line)>& line) {
  char text[160];
  for (uint32_t tick = 0; tick < ticks && !SongStopped; ++tick) {
    SequenceTick();
    for (int c = 0; c < ModuleInfo.ChannelCount; ++c) {
      const ChannelRecord& ch = Channels[c];
      if (!ChannelPlayed(ch.ChannelType)) continue;
      // PlayedRow, since Row may already be the next one. Fourteen numbers of at most ten digits
      // and thirteen tabs make 153 characters, which fit in the buffer.
      std::snprintf(text, sizeof text, "%u\t%u\t%u\t%u\t%u\t%u\t%d\t%u\t%u\t%u\t%u\t%u\t%u\t%d", tick,
                    unsigned(OrderPosition), unsigned(PlayedRow), unsigned(Speed), unsigned(Tempo),
                    unsigned(FramesPerTick), c, unsigned(ch.Note), unsigned(ch.Instrument), unsigned(ch.Volume),
                    unsigned(ch.Period), unsigned(ch.Step), unsigned(ch.Position), ch.Active ? 1 : 0);
      line(text);
    }
  }
}

}  // namespace player
