// The effect commands' per-tick handlers: every tick of a row but its first,
// for every played channel, sounding or not, right before it is mixed.
#include "player/internal/effect_helpers.h"
#include "player/internal/effects.h"
#include "player/internal/row_scratch.h"
#include "player/internal/sequencer.h"

namespace player {
namespace {

void Nothing(ChannelRecord&) {}

// ---- D: the slides of every tick.
void VolumeDown(ChannelRecord& channel) { LowerVolume(channel, Low(channel.LastParam)); }
void VolumeUp(ChannelRecord& channel) { RaiseVolume(channel, High(channel.LastParam)); }

constexpr std::array<ChannelHandler, 4> kVolumeSlideTick = {VolumeDown, VolumeUp, Nothing, Nothing};

void VolumeSlide(ChannelRecord& channel) { kVolumeSlideTick[(channel.EffectMode / 2) & 3](channel); }

// ---- E and F: only mode 0 slides on every tick, by 4 x the whole byte.
void SlideDown(ChannelRecord& channel) { RaisePeriod(channel, 4 * channel.LastParam); }
void SlideUp(ChannelRecord& channel) { LowerPeriod(channel, 4 * channel.LastParam); }

constexpr std::array<ChannelHandler, 4> kPortamentoDownTick = {SlideDown, Nothing, Nothing, Nothing};
constexpr std::array<ChannelHandler, 4> kPortamentoUpTick = {SlideUp, Nothing, Nothing, Nothing};

void PortamentoDown(ChannelRecord& channel) { kPortamentoDownTick[(channel.EffectMode / 2) & 3](channel); }
void PortamentoUp(ChannelRecord& channel) { kPortamentoUpTick[(channel.EffectMode / 2) & 3](channel); }

// ---- G: toward the target by 4 x speed, stopping exactly on it.
void TonePortamento(ChannelRecord& channel) {
  const int speed = 4 * channel.PortaSpeed;
  const int period = channel.Period, target = channel.PortaTarget;
  channel.Period = uint16_t(period <= target ? std::min(period + speed, target) : std::max(period - speed, target));
  SetStep(channel);
}

// ---- H and U: the wave around BasePeriod. The swing is not limited to the
// instrument's periods, only kept a period that exists (1..65,535).
void SwingPeriod(ChannelRecord& channel, int shift) {
  if (!channel.Active) return;
  channel.WavePosition = uint8_t((channel.WavePosition + High(channel.VibratoParam)) % kWaveLength);
  const int swing = (Wave(channel.VibratoWave)[channel.WavePosition] * Low(channel.VibratoParam)) >> shift;
  channel.Period = uint16_t(std::clamp(int(channel.BasePeriod) + swing, 1, 0xFFFF));
  SetStep(channel);
}

void Vibrato(ChannelRecord& channel) { SwingPeriod(channel, 4); }
void FineVibrato(ChannelRecord& channel) { SwingPeriod(channel, 8); }

void Arpeggio(ChannelRecord& channel) {
  channel.ArpeggioIndex = uint8_t((channel.ArpeggioIndex + 1) % 3);
  const uint32_t steps[3] = {channel.ArpeggioStep0, channel.ArpeggioStep1, channel.ArpeggioStep2};
  channel.Step = steps[channel.ArpeggioIndex];
}

void VibratoVolumeSlide(ChannelRecord& channel) {
  VolumeSlide(channel);
  Vibrato(channel);
}

void PortamentoVolumeSlide(ChannelRecord& channel) {
  VolumeSlide(channel);
  TonePortamento(channel);
}

// ---- Q: the retrigger's volume changes, by EffectMode; hi is the high
// nibble of LastParam. kRetrigSteps[hi] is 2^(hi - 1) for 1..5, 2^(hi - 9) for 9..13.
constexpr uint8_t kRetrigSteps[16] = {0, 1, 2, 4, 8, 16, 0, 0, 0, 1, 2, 4, 8, 16, 0, 0};

void RetrigUnchanged(ChannelRecord&) {}
void RetrigLower(ChannelRecord& channel) { LowerVolume(channel, kRetrigSteps[High(channel.LastParam)]); }
void RetrigFiveEighths(ChannelRecord& channel) { channel.Volume = uint8_t(channel.Volume * 5 / 8); }
void RetrigHalf(ChannelRecord& channel) { channel.Volume = uint8_t(channel.Volume / 2); }
void RetrigRaise(ChannelRecord& channel) { RaiseVolume(channel, kRetrigSteps[High(channel.LastParam)]); }
void RetrigThreeHalves(ChannelRecord& channel) {
  channel.Volume = uint8_t(std::min(channel.Volume * 3 / 2, int(kMaxChannelVolume)));
}
void RetrigDouble(ChannelRecord& channel) {
  channel.Volume = uint8_t(std::min(channel.Volume * 2, int(kMaxChannelVolume)));
}

constexpr std::array<ChannelHandler, 8> kRetrigVolume = {
    RetrigUnchanged, RetrigLower,       RetrigFiveEighths, RetrigHalf,
    RetrigRaise,     RetrigThreeHalves, RetrigDouble,      RetrigUnchanged};

void Retrigger(ChannelRecord& channel) {
  if (channel.RetrigCount != 0 && --channel.RetrigCount != 0) return;
  channel.Position = 0;   // from the sample's beginning, not from StartOffset
  if (Low(channel.LastParam) == 0) return;
  channel.RetrigCount = Low(channel.LastParam);
  kRetrigVolume[(channel.EffectMode / 2) & 7](channel);
}

void Tremolo(ChannelRecord& channel) {
  channel.WavePosition = uint8_t((channel.WavePosition + High(channel.LastParam)) % kWaveLength);
  const int swing = (Wave(channel.TremoloWave)[channel.WavePosition] * Low(channel.LastParam)) >> 6;
  channel.Volume = uint8_t(std::clamp(int(channel.BaseVolume) + swing, 0, int(kMaxChannelVolume)));
}

// ---- S: note cut and note delay count down to their tick.
void NoteCut(ChannelRecord& channel) {
  if (--channel.CutDelayCount == 0) channel.Active = false;
}

// The held cell, as a fresh note; an instrument the row would ignore is
// ignored here too, and the volume is kept inside the volume table.
void PlayHeldCell(ChannelRecord& channel) {
  if (channel.DelayedInstrument != 0 && InstrumentUsable(channel.DelayedInstrument)) {
    SetInstrument(channel, channel.DelayedInstrument);
  }
  if (channel.DelayedNote == kNoteCut) {
    channel.Active = false;
  } else if (channel.DelayedNote != kNoNote) {
    channel.Note = channel.DelayedNote;
    StartNote(channel, channel.Note, true);
  }
  if (channel.DelayedVolume != kNoVolume) {
    channel.Volume = uint8_t(std::min<int>(channel.DelayedVolume, 64) * GlobalVolume / 64);
  }
  channel.TickEffect = kNoCommand;
}

void NoteDelay(ChannelRecord& channel) {
  if (--channel.CutDelayCount == 0) PlayHeldCell(channel);
}

constexpr std::array<ChannelHandler, 16> kSpecialTick = {
    Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing,   Nothing,
    Nothing, Nothing, Nothing, Nothing, NoteCut, NoteDelay, Nothing, Nothing};

void Special(ChannelRecord& channel) { kSpecialTick[(channel.EffectMode / 2) & 15](channel); }

}  // namespace

const std::array<ChannelHandler, kHandlerCount> kTickHandlers = {
    Nothing,                // none
    Nothing,                // A
    Nothing,                // B
    Nothing,                // C
    VolumeSlide,            // D
    PortamentoDown,         // E
    PortamentoUp,           // F
    TonePortamento,         // G
    Vibrato,                // H
    Nothing,                // I
    Arpeggio,               // J
    VibratoVolumeSlide,     // K
    PortamentoVolumeSlide,  // L
    Nothing,                // M
    Nothing,                // N
    Nothing,                // O
    Nothing,                // P
    Retrigger,              // Q
    Tremolo,                // R
    Special,                // S
    Nothing,                // T
    FineVibrato,            // U
    Nothing,                // V
};

void RunTickEffect(ChannelRecord& channel) { kTickHandlers[(channel.TickEffect / 2) % kHandlerCount](channel); }

}  // namespace player
