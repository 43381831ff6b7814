// The bounds the sequencer must keep, checked tick by tick.
#include "support/song_steps.h"

#include "player/internal/channel.h"
#include "player/internal/control.h"
#include "player/internal/module.h"
#include "player/internal/sequencer.h"

namespace song_steps {
namespace {

// Reads the sequencer's globals as the last tick left them and stops at the first rule that fails,
// so a later breach in the same tick stays unreported. Null means every rule held.
const char* BrokenRule() {
  using namespace player;
  if (Row >= kRowsPerPattern || PlayedRow >= kRowsPerPattern) return "row within the pattern";
  if (GlobalVolume > 64) return "global volume within 0..64";
  if (OrderPosition > 0xFF) return "order position within the list";
  for (int c = 0; c < ModuleInfo.ChannelCount; ++c) {
    const ChannelRecord& ch = Channels[c];
    if (ch.Volume > 64) return "volume within the volume table";
    // Effect numbers are even, from 0 to 44: 23 possible values.
    if (ch.TickEffect > 44 || ch.TickEffect % 2 != 0) return "effect within the handler tables";
    if (ch.WavePosition >= 64) return "wave position within the wave";
    if (ch.ArpeggioIndex >= 3) return "arpeggio index within its three steps";
    if (ch.VibratoWave > 3 || ch.TremoloWave > 3) return "waveform number within the tables";
    if (ch.MinPeriod > ch.MaxPeriod) return "period limits that do not cross";
    // The high 16 bits of Position are compared as the sample offset: 0x00120000 gives 0x12. An
    // offset equal to SampleEnd still passes, and silent channels are skipped.
    if (ch.Active && ch.SampleSegment != 0 && (ch.Position >> 16) > ch.SampleEnd) {
      return "a sounding sample's position within it";
    }
  }
  return nullptr;
}

}  // namespace

std::string StepWithinBounds(uint32_t ticks) {
  player::MixRate = 45454;
  player::LoopSong = true;
  player::StartSequencer();
  // Ticks count from 0, and the tick that stops the song is still checked before the loop ends.
  for (uint32_t t = 0; t < ticks && !player::SongStopped; ++t) {
    player::SequenceTick();
    if (const char* rule = BrokenRule()) return std::string(rule) + " (tick " + std::to_string(t) + ")";
  }
  return "";
}

}  // namespace song_steps
