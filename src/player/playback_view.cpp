// The read-only view of playback, the stop, and the song stepped without a
// card.
#include "blaster/output.h"
#include "player/internal/channel.h"
#include "player/internal/control.h"
#include "player/internal/module.h"
#include "player/internal/output_ring.h"
#include "player/internal/render.h"
#include "player/internal/sequencer.h"
#include "player/player.h"

namespace player {

uint16_t PlaybackRate() { return OutputRate; }

bool SoundDeviceReady() { return DeviceReady; }

void StopPlayback() { blaster::StopDsp(); }

// The rate comes first because SetTempo derives FramesPerTick from it: 44100 Hz at tempo 125 gives
// 882 frames.
void StartStepping(uint16_t mixRate) {
  MixRate = mixRate;
  StartSequencer();
}

uint32_t StepTick() {
  if (SongStopped) return 0;
  SequenceTick();
  // Read after the tick has run, so a tempo change made in that tick already counts.
  return FramesPerTick;
}

SongState CurrentSong() {
  SongState song;
  song.order = OrderPosition;
  song.pattern = OrderList[OrderPosition & 0xFF];
  song.row = PlayedRow;
  song.speed = Speed;
  // The countdown runs down from Speed: at speed 6 with 4 left, tick 2 is reported. A countdown
  // above Speed gives 0 instead of wrapping round.
  song.tick = TickCountdown <= Speed ? uint8_t(Speed - TickCountdown) : 0;
  song.tempo = Tempo;
  song.globalVolume = GlobalVolume;
  song.ended = SongStopped;
  song.passes = SongPasses();
  return song;
}

ChannelState Channel(int channel) {
  ChannelState state;
  if (channel < 0 || channel >= ModuleInfo.ChannelCount || channel >= kMaxChannels) return state;
  const ChannelRecord& c = Channels[size_t(channel)];
  state.played = ChannelPlayed(c.ChannelType);
  state.right = c.ChannelType == kRightChannel;
  state.active = c.Active;
  state.note = c.Note;
  state.instrument = c.Instrument;
  state.volume = c.Volume;
  state.period = c.Period;
  // The peak belongs to the block just played, while the other fields show the sequencer, which is
  // ahead by the blocks already mixed.
  state.peak = PlayedPeaks()[size_t(channel)];
  return state;
}

void SetChannelMetering(bool on) { MeterChannels = on; }

void SetChannelMuted(int channel, bool muted) {
  if (channel >= 0 && channel < kMaxChannels) MutedChannels[size_t(channel)] = muted;
}

bool ChannelMuted(int channel) { return channel >= 0 && channel < kMaxChannels && MutedChannels[size_t(channel)]; }

void GoToOrder(uint8_t order) {
  StartFromOrder(order);
  // StartFromOrder has to run first, as SongStopped is copied after it. While SongOver is set,
  // MixBlock writes only silence.
  SongOver = SongStopped;
}

}  // namespace player
