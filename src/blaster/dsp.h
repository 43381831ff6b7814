// The DSP and the mixer chip, through the card's ports at SoundSetup.BasePort.
#pragma once
#include <cstdint>

#include "pc/port_map.h"

namespace blaster {

// The card's ports, as offsets from SoundSetup.BasePort.
using pc::kDspAck16Offset;
using pc::kDspReadDataOffset;
using pc::kDspReadStatusOffset;
using pc::kDspResetOffset;
using pc::kDspWriteOffset;
using pc::kMixerDataOffset;
using pc::kMixerIndexOffset;
// The port at `offset` from SoundSetup.BasePort.
uint16_t CardPort(uint16_t offset);

// The DSP at `port` answered its reset with AAh.
bool ResetDsp(uint16_t port);
// Waits (a bounded number of status polls) until the DSP takes a byte; a
// byte it never takes is dropped.
void WriteDsp(uint8_t value);
// Waits likewise for a byte; without one, the last status byte read.
uint8_t ReadDsp();
// Types 1 and 3 have no mixer chip: nothing happens, no port is touched.
void WriteMixer(uint8_t reg, uint8_t value);
uint8_t ReadMixer(uint8_t reg);
void SpeakerOn();    // then 110 ms for the amplifier
void SpeakerOff();   // then 220 ms

}  // namespace blaster
