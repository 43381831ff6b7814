// The sequencer: walks the order list, plays one pattern row every Speed
// ticks, starts notes and sets instruments and volumes, and runs the effect
// commands' handlers. It has no clock of its own: the renderer calls TickStep
// whenever FramesPerTick output frames have passed.
#pragma once
#include <algorithm>
#include <cstdint>

#include "player/internal/channel.h"
#include "player/player.h"
#include "s3m/s3m_layout.h"

namespace player {

inline uint8_t Row = 0;                      // row 0..63 PlayRow reads next
inline uint8_t PlayedRow = 0;                // row the last PlayRow played (for dumps)
inline uint8_t TickCountdown = 0;            // ticks of the row left, Speed down to 1
inline uint8_t Speed = 6;                    // ticks per row
inline uint8_t Tempo = 0;                    // 32..255; 0 until a tempo was set
inline uint16_t FramesPerTick = 0;           // output frames of one tick
inline uint16_t FramesLeftInTick = 0;        // output frames until the next tick
inline bool TickStarted = false;             // a tick began since the renderer's block start
inline uint8_t GlobalVolume = 64;            // 0..64, scales every volume as it is set
inline uint8_t LastOrder = 0;                // last order position the song plays
inline bool SongStopped = false;             // the end was reached with LoopSong off
inline bool PatternLoopActive = false;       // a pattern loop is counting
inline uint8_t PatternLoopCount = 0;         // repetitions of the loop left
inline uint8_t PatternLoopRow = 0;           // row the loop goes back to
inline uint8_t PatternDelay = 0;             // plays of the current row left (effect SE)

// The S3M periods of C to B in octave 0, divided by 16.
constexpr uint16_t kPeriodTable[12] = {1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 907};
constexpr uint32_t kC2SpeedOfTable = 8363;   // the C2 speed the table is tuned for, Hz
constexpr uint32_t kPeriodClockHz = 14317456; // a period of p plays kPeriodClockHz / p sample bytes a second
constexpr uint8_t kHighestOctave = 15;

// The period of a note for a C2 speed (not 0), before the instrument's limits.
// Semitones 12..15 (not written by trackers) count on into the next octave, so
// the table is never read beyond B.
constexpr uint32_t TablePeriod(uint8_t note, uint32_t c2Speed) {
  unsigned octave = note >> 4;
  unsigned semitone = note & 0x0F;
  if (semitone >= 12) {
    semitone -= 12;
    octave = std::min<unsigned>(octave + 1, kHighestOctave + 1);
  }
  return ((uint32_t(kPeriodTable[semitone]) * 16) >> octave) * kC2SpeedOfTable / c2Speed;
}
constexpr uint8_t kDefaultTempo = 125;       // when a module's own tempo is unusable

using s3m::kNoNote;
using s3m::kNoteCut;
using s3m::kNoVolume;

// One tick of the song: a new row when the row's ticks are used up.
void TickStep();
// Plays the row at OrderPosition and Row and chooses the next one.
void PlayRow();

// Sets instrument `number` (1..100) on the channel: its sample, volume, loop
// and period limits; an instrument whose C2 speed is 0 leaves Instrument 0.
void SetInstrument(ChannelRecord& channel, uint8_t number);
// Starts a note with the channel's instrument; `restart` false keeps the
// sample's position (tone portamento).
void StartNote(ChannelRecord& channel, uint8_t note, bool restart = true);
// The period of a note for the channel's instrument, within its limits.
uint16_t NotePeriod(const ChannelRecord& channel, uint8_t note);
// Position advance per output frame at MixRate, 16.16; period must not be 0.
uint32_t PeriodStep(uint16_t period);
// Tempos below 32 are ignored; recomputes FramesPerTick at MixRate.
void SetTempo(uint8_t tempo);
// Sine waves for every channel's vibrato and tremolo.
void ResetWaveforms();

// The sequencer's state as the player's start leaves it: no tempo set yet.
void ResetSequencer();
// The sequencer's start state for playback at MixRate, as StartPlayback sets
// it: order 0, row 0, the module's speed and tempo, the first tick due at once.
void StartSequencer();

// The next tick plays row 0 of order position `order` (GoToOrder, player.h).
void StartFromOrder(uint8_t order);

// One tick as the renderer runs it: TickStep, then, except on a row's first
// tick, the per-tick effect of every played channel. Nothing once SongStopped.
void SequenceTick();

}  // namespace player
