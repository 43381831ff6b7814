// The channel records: one per S3M channel, shared by the sequencer, the
// effects and the mixer. The loader sets the first two fields from the file's
// channel settings; the sequencer's fields follow them.
#pragma once
#include <array>
#include <cstdint>

#include "player/internal/module.h"

namespace player {

// ChannelType values; only left and right channels are ever played.
constexpr uint8_t kLeftChannel = 1;
constexpr uint8_t kRightChannel = 2;
constexpr uint8_t kAdlibMelodyChannel = 3;
constexpr uint8_t kAdlibDrumChannel = 4;

// Numbers of the wave tables that VibratoWave and TremoloWave refer to.
constexpr uint16_t kSineWave = 0;
constexpr uint16_t kRampWave = 1;
constexpr uint16_t kSquareWave = 2;

struct ChannelRecord {
  bool Active = false;                       // the sample is sounding (starts as "enabled")
  uint8_t ChannelType = 0;                   // kLeftChannel .. kAdlibDrumChannel
  uint16_t InstrumentSegment = 0;            // segment of the InstrumentRecord last set
  uint16_t SampleSegment = 0;                // where the sample's data are (SampleSegmentWord)
  uint8_t Instrument = 0;                    // number of the instrument set; 0 none or C2 speed 0
  uint8_t Note = 0;                          // last note started: octave << 4 | semitone
  uint8_t Volume = 0;                        // 0..64, row of the VolumeTable, global volume applied
  bool Looped = false;                       // the sample loops
  uint16_t StartOffset = 0;                  // sample byte a note starts at (effect O)
  uint16_t LoopStart = 0;                    // sample byte the loop begins at
  uint16_t SampleEnd = 0;                    // loop end when looped, else the length, in bytes
  uint32_t Position = 0;                     // play position, 16.16 sample bytes
  uint32_t Step = 0;                         // Position's advance per output frame, 16.16
  uint16_t Period = 0;                       // pitch period (larger is lower); 0 none
  uint16_t MinPeriod = 0;                    // lowest Period of the instrument set
  uint16_t MaxPeriod = 0;                    // highest Period of the instrument set
  uint16_t TickEffect = 0;                   // the row's command number x 2 (0..44; 0 none)
  uint16_t EffectMode = 0;                   // even sub-mode of the command, from its row start
  uint8_t LastParam = 0;                     // info byte memory shared by most commands
  bool Continuing = false;                   // the command goes on from the previous row
  uint16_t VibratoWave = kSineWave;          // wave table number vibrato reads
  uint16_t TremoloWave = kSineWave;          // wave table number tremolo reads
  uint8_t WavePosition = 0;                  // 0..63, shared by vibrato and tremolo
  uint8_t VibratoParam = 0;                  // vibrato speed (high nibble), depth (low) memory
  uint8_t PortaSpeed = 0;                    // tone portamento speed memory
  uint16_t BasePeriod = 0;                   // period vibrato swings around
  uint8_t BaseVolume = 0;                    // volume tremolo swings around
  uint16_t PortaTarget = 0;                  // period tone portamento slides to
  uint8_t ArpeggioIndex = 0;                 // 0..2, which arpeggio note sounds
  uint8_t ArpeggioNote1 = 0;                 // the note hi semitones up
  uint8_t ArpeggioNote2 = 0;                 // the note lo semitones up
  uint32_t ArpeggioStep0 = 0;                // Step of Note, 16.16
  uint32_t ArpeggioStep1 = 0;                // Step of ArpeggioNote1, 16.16
  uint32_t ArpeggioStep2 = 0;                // Step of ArpeggioNote2, 16.16
  uint8_t RetrigCount = 0;                   // ticks until the next retrigger
  uint8_t DelayedNote = 0;                   // the note held back by a note delay
  uint8_t DelayedInstrument = 0;             // its instrument
  uint8_t DelayedVolume = 0;                 // its volume
  uint8_t CutDelayCount = 0;                 // ticks until note cut or note delay fires
};
inline std::array<ChannelRecord, kMaxChannels> Channels{};

constexpr bool ChannelPlayed(uint8_t type) { return type == kLeftChannel || type == kRightChannel; }

}  // namespace player
