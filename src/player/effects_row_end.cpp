// The effect commands' row-end handlers: they run on the row's first tick,
// after the cell's instrument, note and volume, and do the work that happens
// once per row (fine slides, the portamento target, the arpeggio's notes).
#include "player/internal/effect_helpers.h"
#include "player/internal/effects.h"
#include "player/internal/row_scratch.h"
#include "player/internal/sequencer.h"

namespace player {
namespace {

void Nothing(ChannelRecord&) {}

// ---- D: the fine slides happen here, once.
void FineVolumeDown(ChannelRecord& channel) { LowerVolume(channel, Low(channel.LastParam)); }
void FineVolumeUp(ChannelRecord& channel) { RaiseVolume(channel, High(channel.LastParam)); }

constexpr std::array<ChannelHandler, 4> kVolumeSlideEnd = {Nothing, Nothing, FineVolumeDown, FineVolumeUp};

void VolumeSlide(ChannelRecord& channel) { kVolumeSlideEnd[(channel.EffectMode / 2) & 3](channel); }

// ---- E and F: fine (4 x lo) and extra-fine (lo) slides, once.
void FineDown(ChannelRecord& channel) { RaisePeriod(channel, 4 * Low(channel.LastParam)); }
void ExtraFineDown(ChannelRecord& channel) { RaisePeriod(channel, Low(channel.LastParam)); }
void FineUp(ChannelRecord& channel) { LowerPeriod(channel, 4 * Low(channel.LastParam)); }
void ExtraFineUp(ChannelRecord& channel) { LowerPeriod(channel, Low(channel.LastParam)); }

constexpr std::array<ChannelHandler, 4> kPortamentoDownEnd = {Nothing, FineDown, ExtraFineDown, Nothing};
constexpr std::array<ChannelHandler, 4> kPortamentoUpEnd = {Nothing, FineUp, ExtraFineUp, Nothing};

void PortamentoDown(ChannelRecord& channel) { kPortamentoDownEnd[(channel.EffectMode / 2) & 3](channel); }
void PortamentoUp(ChannelRecord& channel) { kPortamentoUpEnd[(channel.EffectMode / 2) & 3](channel); }

// ---- G: the note just started becomes the target; the pitch stays.
void TonePortamento(ChannelRecord& channel) {
  if (Scratch.cellNote >= kNoteCut) return;
  channel.PortaTarget = channel.Period;
  channel.Period = Scratch.savedPeriod;
  channel.Step = Scratch.savedStep;
}

void Vibrato(ChannelRecord& channel) {
  if (!channel.Continuing) channel.BasePeriod = channel.Period;
}

// ---- J: the two arpeggio notes and the three steps, once per row.

// The note `by` semitones up, carrying into the octaves (at most octave 15).
uint8_t RaiseNote(uint8_t note, unsigned by) {
  const unsigned semitones = (note & 0x0F) + by;
  const unsigned octave = std::min(15u, unsigned(note >> 4) + semitones / 12);
  return uint8_t(octave << 4 | semitones % 12);
}

uint32_t NoteStep(const ChannelRecord& channel, uint8_t note) {
  const uint16_t period = NotePeriod(channel, note);
  return period == 0 ? 0 : PeriodStep(period);
}

void Arpeggio(ChannelRecord& channel) {
  if (channel.Instrument == 0) return;
  if (!Scratch.arpeggioGiven) {
    if (channel.Continuing) return;
    channel.ArpeggioIndex = 0;
  }
  channel.ArpeggioNote1 = RaiseNote(channel.Note, High(channel.LastParam));
  channel.ArpeggioNote2 = RaiseNote(channel.Note, Low(channel.LastParam));
  channel.ArpeggioStep0 = NoteStep(channel, channel.Note);
  channel.ArpeggioStep1 = NoteStep(channel, channel.ArpeggioNote1);
  channel.ArpeggioStep2 = NoteStep(channel, channel.ArpeggioNote2);
}

void VibratoVolumeSlide(ChannelRecord& channel) {
  Vibrato(channel);
  VolumeSlide(channel);
}

void PortamentoVolumeSlide(ChannelRecord& channel) {
  TonePortamento(channel);
  VolumeSlide(channel);
}

// ---- O: the offset stays for later notes until an instrument is set.
void SampleOffset(ChannelRecord& channel) {
  channel.StartOffset = uint16_t(channel.LastParam << 8);
  if (Scratch.cellNote == kNoNote) return;
  if (!PlaceAtStartOffset(channel)) channel.Active = false;
}

void Tremolo(ChannelRecord& channel) {
  const bool cellEmpty = Scratch.cellInstrument == 0 && Scratch.cellVolume == kNoVolume;
  if (!(cellEmpty && channel.Continuing)) channel.BaseVolume = channel.Volume;
}

// ---- S: only the pattern delay has work at the row's end: the channel's
// previous effect goes on through the repetitions.
void PatternDelayEnd(ChannelRecord& channel) {
  channel.LastParam = Scratch.savedDelayParam;
  channel.TickEffect = Scratch.previousEffect;
  channel.EffectMode = 0;
}

constexpr std::array<ChannelHandler, 16> kSpecialRowEnd = {
    Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing,         Nothing,
    Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, PatternDelayEnd, Nothing};

void Special(ChannelRecord& channel) { kSpecialRowEnd[(channel.EffectMode / 2) & 15](channel); }

}  // namespace

const std::array<ChannelHandler, kHandlerCount> kRowEndHandlers = {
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
    SampleOffset,           // O
    Nothing,                // P
    Nothing,                // Q
    Tremolo,                // R
    Special,                // S
    Nothing,                // T
    Vibrato,                // U
    Nothing,                // V
};

}  // namespace player
