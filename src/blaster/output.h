// Starting and stopping the card's output: the format, the DMA controller,
// the DSP's output commands.
#pragma once
#include <array>
#include <cstdint>

#include "pc/port_map.h"

namespace blaster {

// The page register port of each DMA channel 0..7.
inline constexpr const std::array<uint16_t, 8>& DmaPagePortTable = pc::kDmaPagePorts;

// Stereo only where the card has it; the rate within 4000 Hz and the card's
// highest for that many channels.
void ClampOutputFormat(uint16_t& rate, bool& stereo);
// Stops and resets the DSP, then programs the format; `rate` comes back as
// the rate really played (the time constant's grid).
void SetupOutput(uint16_t& rate, bool stereo, bool sixteenBit);
// The buffer must start at offset 0 of its segment (the offset is not used)
// and lie within one 64 KB page; `length` in transfer units (bytes, or words
// for 16-bit output).
void ProgramDma(uint16_t segment, uint16_t offset, uint16_t length, bool autoInit);
// The card then interrupts after every `blockLength` units and goes on
// through the auto-initialising DMA area by itself.
void StartAutoInitOutput(uint16_t blockLength);
// One single-cycle transfer, for card detection (while CardType is kCardTypeSb1).
void StartTrialTransfer(uint16_t segment, uint16_t offset, uint16_t length);
// Halts every kind of output, resets the DSP and leaves the 8-bit channel unmasked.
void StopDsp();

}  // namespace blaster
