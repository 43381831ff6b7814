// The effect commands' row-start handlers: they run on the row's first tick,
// before the cell's instrument, note and volume are applied, and choose the
// sub-mode (EffectMode) the later handlers follow.
#include "player/internal/effect_helpers.h"
#include "player/internal/effects.h"
#include "player/internal/row_scratch.h"
#include "player/internal/sequencer.h"

namespace player {
namespace {

// The memory rule of most commands: a non-zero info byte is remembered.
void Remember(ChannelRecord& channel, uint8_t info) {
  if (info != 0) channel.LastParam = info;
}

// The info byte, or the memory when it is 0; remembered either way.
uint8_t WithMemory(ChannelRecord& channel, uint8_t info) {
  if (info != 0) channel.LastParam = info;
  return channel.LastParam;
}

void NoCommand(ChannelRecord& channel, uint8_t info) { Remember(channel, info); }

void SetSpeed(ChannelRecord& channel, uint8_t info) {
  if (info == 0) return;
  channel.LastParam = info;
  Speed = info;
}

void PositionJump(ChannelRecord& channel, uint8_t info) {
  Remember(channel, info);
  Scratch.jumpPending = true;
  Scratch.jumpOrder = info;
}

void PatternBreak(ChannelRecord& channel, uint8_t info) {
  Remember(channel, info);
  Scratch.breakPending = true;
  // Two decimal digits; rows exist only up to 63, so a break beyond them
  // goes to the next pattern's first row.
  const int row = High(info) * 10 + Low(info);
  Scratch.breakRow = uint8_t(row < kRowsPerPattern ? row : 0);
}

// 0 slide down by lo every tick, 2 up by hi every tick, 4 down by lo once, 6 up by hi once.
uint16_t VolumeSlideMode(uint8_t x) {
  if (High(x) == 0xF) return x == 0xF0 ? 2 : 4;
  if (Low(x) == 0xF) return x == 0x0F ? 0 : 6;
  if (Low(x) == 0) return 2;
  return 0;
}

void VolumeSlide(ChannelRecord& channel, uint8_t info) {
  channel.EffectMode = VolumeSlideMode(WithMemory(channel, info));
}

// 0 every tick, 2 fine (4 x lo once), 4 extra fine (lo once).
void PortamentoMode(ChannelRecord& channel, uint8_t info) {
  const uint8_t x = WithMemory(channel, info);
  channel.EffectMode = x >= 0xF0 ? 2 : x >= 0xE0 ? 4 : 0;
}

// Tone portamento's start: false when the channel is silent and the note
// simply plays.
bool StartTonePortamento(ChannelRecord& channel) {
  Scratch.portaNoRestart = true;
  if (!channel.Active) {
    channel.TickEffect = kNoCommand;
    Scratch.portaNoRestart = false;
    return false;
  }
  if (Scratch.cellNote < kNoteCut) {
    Scratch.savedPeriod = channel.Period;
    Scratch.savedStep = channel.Step;
  }
  return true;
}

void TonePortamento(ChannelRecord& channel, uint8_t info) {
  if (info != 0) {
    channel.LastParam = info;
    channel.PortaSpeed = info;
  }
  StartTonePortamento(channel);
}

void Vibrato(ChannelRecord& channel, uint8_t info) {
  Remember(channel, info);
  if (!channel.Continuing) channel.WavePosition = 0;
  uint8_t x = info != 0 ? info : channel.VibratoParam;
  if (High(x) == 0) x = uint8_t((channel.VibratoParam & 0xF0) | Low(x));
  channel.VibratoParam = x;
}

void Tremor(ChannelRecord& channel, uint8_t info) { WithMemory(channel, info); }

void Arpeggio(ChannelRecord& channel, uint8_t info) {
  Scratch.arpeggioGiven = info != 0;
  Remember(channel, info);
}

void VibratoVolumeSlide(ChannelRecord& channel, uint8_t info) {
  if (!channel.Continuing) channel.WavePosition = 0;
  VolumeSlide(channel, info);
}

void PortamentoVolumeSlide(ChannelRecord& channel, uint8_t info) {
  if (StartTonePortamento(channel)) VolumeSlide(channel, info);
}

// Sub-modes by the high nibble: 0 none, 2 minus 2^(hi-1), 4 x5/8, 6 x1/2,
// 8 plus 2^(hi-9), 10 x3/2, 12 x2.
constexpr uint16_t kRetrigModes[16] = {0, 2, 2, 2, 2, 2, 4, 6, 0, 8, 8, 8, 8, 8, 10, 12};

void Retrigger(ChannelRecord& channel, uint8_t info) {
  uint8_t x = channel.LastParam;
  if (info != 0) {
    channel.LastParam = x = info;
    if (Low(info) == 0) {
      channel.TickEffect = kNoCommand;
      return;
    }
    channel.RetrigCount = uint8_t(Low(info) - 1);
  }
  channel.EffectMode = kRetrigModes[High(x)];
}

void Tremolo(ChannelRecord& channel, uint8_t info) {
  if (!channel.Continuing) channel.WavePosition = 0;
  uint8_t x = info != 0 ? info : channel.LastParam;
  if (High(x) == 0) x = uint8_t((channel.LastParam & 0xF0) | Low(x));
  channel.LastParam = x;
}

void SetTempoCommand(ChannelRecord& channel, uint8_t info) {
  Remember(channel, info);
  SetTempo(info);
}

void GlobalVolumeCommand(ChannelRecord& channel, uint8_t info) {
  Remember(channel, info);
  Scratch.globalVolumePending = true;
  Scratch.newGlobalVolume = std::min<uint8_t>(info, 64);
}

// ---- S sub-commands, by the high nibble; n is the low nibble.

using SpecialHandler = void (*)(ChannelRecord& channel, uint8_t n);

void NoSpecial(ChannelRecord&, uint8_t) {}

// Waveform 3 (random in other players) has no table of its own: it is the sine.
void VibratoWaveform(ChannelRecord& channel, uint8_t n) { channel.VibratoWave = uint16_t(n & 3); }
void TremoloWaveform(ChannelRecord& channel, uint8_t n) { channel.TremoloWave = uint16_t(n & 3); }

void PatternLoop(ChannelRecord&, uint8_t n) {
  if (n == 0) {
    PatternLoopRow = Row;
    return;
  }
  if (!PatternLoopActive) {
    PatternLoopActive = true;
    PatternLoopCount = uint8_t(n + 1);
  }
  Scratch.loopPending = true;
}

// SC0 does nothing (rather than cutting 256 ticks later).
void NoteCut(ChannelRecord& channel, uint8_t n) {
  if (n > 0) {
    channel.CutDelayCount = n;
  } else {
    channel.TickEffect = kNoCommand;
  }
}

// SD0 plays the cell at once, as if there were no delay (rather than
// dropping it, which is what a count starting at 0 would do).
void NoteDelay(ChannelRecord& channel, uint8_t n) {
  if (n == 0) {
    channel.TickEffect = kNoCommand;
    return;
  }
  channel.CutDelayCount = n;
  if (!Scratch.repeatRow) {
    channel.DelayedNote = Scratch.cellNote;
    channel.DelayedInstrument = Scratch.cellInstrument;
    channel.DelayedVolume = Scratch.cellVolume;
  }
  Scratch.channelDone = true;
}

void PatternDelayCommand(ChannelRecord& channel, uint8_t n) {
  if (Scratch.repeatRow) return;
  PatternDelay = uint8_t(n + 1);
  Scratch.savedDelayParam = channel.LastParam;
}

constexpr std::array<SpecialHandler, 16> kSpecialRowStart = {
    NoSpecial,       NoSpecial,       NoSpecial, VibratoWaveform, TremoloWaveform, NoSpecial,
    NoSpecial,       NoSpecial,       NoSpecial, NoSpecial,       NoSpecial,       PatternLoop,
    NoteCut,         NoteDelay,       PatternDelayCommand, NoSpecial};

void Special(ChannelRecord& channel, uint8_t info) {
  const uint8_t x = WithMemory(channel, info);
  channel.EffectMode = uint16_t(High(x) * 2);
  kSpecialRowStart[High(x)](channel, Low(x));
}

}  // namespace

const std::array<RowStartHandler, kHandlerCount> kRowStartHandlers = {
    NoCommand,              // none
    SetSpeed,               // A
    PositionJump,           // B
    PatternBreak,           // C
    VolumeSlide,            // D
    PortamentoMode,         // E portamento down
    PortamentoMode,         // F portamento up
    TonePortamento,         // G
    Vibrato,                // H
    Tremor,                 // I
    Arpeggio,               // J
    VibratoVolumeSlide,     // K
    PortamentoVolumeSlide,  // L
    NoCommand,              // M
    NoCommand,              // N
    NoCommand,              // O sample offset: the row end uses the memory
    NoCommand,              // P
    Retrigger,              // Q
    Tremolo,                // R
    Special,                // S
    SetTempoCommand,        // T
    Vibrato,                // U fine vibrato
    GlobalVolumeCommand,    // V
};

}  // namespace player
