// The row step and the order walk: which row plays, what each of its cells
// does to its channel, and which row and order position come next.
#include "player/internal/sequencer.h"

#include "ems/ems.h"
#include "pc/memory.h"
#include "player/internal/control.h"
#include "player/internal/effect_helpers.h"
#include "player/internal/effects.h"
#include "player/internal/instrument.h"
#include "player/internal/placement.h"
#include "player/internal/row_scratch.h"
#include "player/internal/song_passes.h"
#include "player/player.h"
#include "rt/runtime.h"

namespace player {
namespace {

constexpr uint16_t kVibrato = Command('H'), kArpeggio = Command('J'), kVibratoSlide = Command('K'),
                   kRetrigger = Command('Q'), kTremolo = Command('R'), kFineVibrato = Command('U');

constexpr bool IsVibrato(uint16_t e) { return e == kVibrato || e == kVibratoSlide || e == kFineVibrato; }

// Where the pattern of order entry `pattern` begins; null when the order
// entry names no pattern with data.
pc::FarPtr PatternStart(uint8_t pattern) {
  if (pattern >= kMaxPatterns) return {};
  const PatternRef ref = PatternTable[pattern];
  if (ref == 0) return {};
  if (!PatternInEms(ref)) return pc::Far(ref, 0);
  if (!ems::EmsMapPage(PatternHandle, PatternEmsPage(ref), 0)) rt::RunError(kEmsMapRunError);
  return pc::Far(ems::EmsPageFrame, uint16_t(PatternEmsSlot(ref) * ModuleInfo.PatternBytes));
}

// Which command continues the previous row's, and how vibrato and arpeggio
// hand the pitch back when they end.
void DecideContinuation(ChannelRecord& channel, uint16_t e, uint16_t previous) {
  const bool noNote = Scratch.cellNote >= kNoteCut;
  if (IsVibrato(e)) {
    channel.Continuing = noNote && IsVibrato(previous);
    return;
  }
  if (IsVibrato(previous)) {
    channel.Period = channel.BasePeriod;
    SetStep(channel);
  }
  if (e == kTremolo) {
    channel.Continuing = previous == kTremolo;
    return;
  }
  if (e == kArpeggio) {
    channel.Continuing = noNote && previous == kArpeggio;
    return;
  }
  if (previous == kArpeggio) channel.Step = channel.ArpeggioStep0;
  if (e == kRetrigger) channel.Continuing = previous == kRetrigger;
}

void PlayCell(ChannelRecord& channel, const uint8_t* cell) {
  Scratch.portaNoRestart = false;
  Scratch.channelDone = false;
  Scratch.cellNote = kNoNote;
  Scratch.cellInstrument = 0;
  Scratch.cellVolume = kNoVolume;
  if (!Scratch.repeatRow) {
    Scratch.cellNote = cell[0];
    Scratch.cellInstrument = cell[1];
    Scratch.cellVolume = cell[2];
  }
  uint16_t e = uint16_t(cell[3] * 2);
  const uint8_t info = cell[4];
  channel.Continuing = false;
  const uint16_t previous = channel.TickEffect;
  DecideContinuation(channel, e, previous);

  Scratch.previousEffect = previous;
  if (e > kLastCommand) e = kNoCommand;
  channel.TickEffect = e;
  channel.EffectMode = 0;
  kRowStartHandlers[e / 2](channel, info);
  if (Scratch.channelDone) return;

  if (Scratch.cellInstrument != 0 && InstrumentUsable(Scratch.cellInstrument)) {
    SetInstrument(channel, Scratch.cellInstrument);
  }
  if (Scratch.cellNote == kNoteCut) {
    channel.Active = false;
  } else if (Scratch.cellNote != kNoNote) {
    channel.Note = Scratch.cellNote;
    StartNote(channel, Scratch.cellNote, !Scratch.portaNoRestart);
  }
  if (Scratch.cellVolume != kNoVolume) {
    channel.Volume = uint8_t(std::min<int>(Scratch.cellVolume, 63) * GlobalVolume / 64);
  }
  kRowEndHandlers[channel.TickEffect / 2](channel);
}

// On entering an order position: past the song's last, the song ends or
// starts again.
void EnterOrder() {
  PatternLoopRow = 0;
  if (OrderPosition <= LastOrder) return;
  if (LoopSong) {
    OrderPosition = 0;
  } else {
    SongStopped = true;
  }
}

// On to the next order position that names a pattern. An order list with no
// pattern up to LastOrder stops the song rather than walking for ever.
void NextOrder() {
  for (int walked = 0; walked <= kMaxOrders; ++walked) {
    OrderPosition = uint8_t(OrderPosition + 1);
    EnterOrder();
    if (SongStopped) return;
    if (OrderList[OrderPosition] < kOrderSkip) return;
  }
  SongStopped = true;
}

// On to the next row, and after the last row to the next order position.
void NextRow() {
  if (++Row < kRowsPerPattern) return;
  Row = 0;
  NextOrder();
}

// The next row after a played one: a break first, then a jump, then a
// pattern loop going back, else the row below.
void ChooseNextRow() {
  if (Scratch.breakPending) {
    Row = Scratch.breakRow;
    NextOrder();
    return;
  }
  if (Scratch.jumpPending) {
    Row = 0;
    OrderPosition = Scratch.jumpOrder;
    EnterOrder();
    if (!SongStopped && OrderList[OrderPosition] >= kOrderSkip) NextOrder();
    return;
  }
  if (Scratch.loopPending) {
    if (--PatternLoopCount != 0) {
      Row = PatternLoopRow;
      return;
    }
    PatternLoopRow = uint8_t(Row + 1);
    PatternLoopActive = false;
  }
  NextRow();
}

}  // namespace

bool InstrumentUsable(uint8_t number) {
  return number >= 1 && number <= kMaxInstruments && InstrumentType(number) == kSampledInstrument;
}

void TickStep() {
  FramesLeftInTick = FramesPerTick;
  TickStarted = true;
  if (TickCountdown > 1) {
    --TickCountdown;
    return;
  }
  // A pattern delay plays the row again: the row step left Row and
  // OrderPosition where they were.
  if (PatternDelay != 0) --PatternDelay;
  PlayRow();
}

void PlayRow() {
  Scratch.jumpPending = Scratch.breakPending = Scratch.loopPending = Scratch.globalVolumePending = false;
  Scratch.repeatRow = PatternDelay != 0;
  PlayedRow = Row;
  if (!Scratch.repeatRow) NoteRowStart();
  const uint8_t pattern = OrderList[OrderPosition];
  if (pattern >= kOrderSkip) {
    NextOrder();
    NoteNextPosition();
    return;
  }
  const pc::FarPtr start = PatternStart(pattern);
  if (start.IsNull()) {
    NextRow();
    NoteNextPosition();
    return;
  }
  const uint8_t channels = ModuleInfo.ChannelCount;
  const uint8_t* cells = pc::Ptr(start) + size_t(Row) * channels * kCellBytes;
  for (uint8_t c = 0; c < channels; ++c) {
    if (Channels[c].ChannelType > kRightChannel) continue;
    PlayCell(Channels[c], cells + size_t(c) * kCellBytes);
  }
  if (Scratch.globalVolumePending) GlobalVolume = Scratch.newGlobalVolume;
  TickCountdown = Speed;
  // While the row is to be played again, the position stays; a break, jump
  // or loop of the row acts after its last repetition.
  if (PatternDelay > 1) return;
  ChooseNextRow();
  NoteNextPosition();
}

void ResetWaveforms() {
  for (int c = 0; c < ModuleInfo.ChannelCount; ++c) Channels[c].VibratoWave = Channels[c].TremoloWave = kSineWave;
}

void ResetSequencer() {
  Row = PlayedRow = TickCountdown = 0;
  Speed = 6;
  Tempo = 0;
  FramesPerTick = FramesLeftInTick = 0;
  TickStarted = false;
  GlobalVolume = 64;
  LastOrder = 0;
  SongStopped = false;
  PatternLoopActive = false;
  PatternLoopCount = PatternLoopRow = PatternDelay = 0;
  OrderPosition = 0;
  Scratch = {};
}

void StartSequencer() {
  TickCountdown = 1;
  Row = PlayedRow = 0;
  OrderPosition = 0;
  PatternDelay = 0;
  PatternLoopActive = false;
  PatternLoopRow = 0;
  Speed = ModuleInfo.InitialSpeed;
  SetTempo(ModuleInfo.InitialTempo);
  // A module whose tempo is below 32, with none set before, would leave the
  // tick without a length: it plays at the format's default tempo instead.
  if (Tempo == 0) SetTempo(kDefaultTempo);
  SetSongEndRule(SongEndRule);
  SongStopped = false;
  FramesLeftInTick = 0;
  ResetWaveforms();
  ResetPasses();
}

void StartFromOrder(uint8_t order) {
  Row = 0;
  TickCountdown = 1;
  PatternDelay = 0;
  PatternLoopActive = false;
  SongStopped = false;
  OrderPosition = order;
  EnterOrder();
  if (!SongStopped && OrderList[OrderPosition] >= kOrderSkip) NextOrder();
  ResetPasses();
}

void SequenceTick() {
  if (SongStopped) return;
  TickStep();
  if (TickCountdown == Speed) return;
  for (int c = 0; c < ModuleInfo.ChannelCount; ++c) {
    if (ChannelPlayed(Channels[c].ChannelType)) RunTickEffect(Channels[c]);
  }
}

}  // namespace player
