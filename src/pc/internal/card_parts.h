// The sound card's two halves: the DSP and mixer ports (sound_card.cpp) and
// the playback of what DMA feeds it (card_playback.cpp, card_resampler.cpp).
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "pc/sound_card.h"

namespace pc::card {

// What a DMA output command asked for.
struct Transfer {
  bool sixteenBit = false;    // 16-bit units from the 16-bit channel
  bool stereo = false;        // units alternate left, right
  bool signedData = false;    // two's complement instead of offset binary
  bool autoInit = false;      // starts again with the next block
  uint32_t blockUnits = 1;    // units between two interrupts
  // Frames per second, as an exact fraction: a time constant gives
  // 1,000,000 / ((256 − TC) × channels).
  uint64_t rateNumerator = 22050;
  uint64_t rateDenominator = 1;
};

// Playback: the card fetches its units through DMA as their time comes,
// raises its line after each block and plays into the machine's sound.
void InstallPlayback(const SoundCardConfig& config);
void StartTransfer(const Transfer& transfer);
void StopTransfer();                    // the DSP reset: no transfer, nothing pending
void PauseTransfer();                   // D0h, D5h
void ContinueTransfer();                // D4h, D6h
void EndAfterThisBlock(bool sixteenBit);  // D9h, DAh: auto-init ends with the block
void SetSpeaker(bool on);               // on the older cards the speaker gates the output
void AcknowledgeIrq(bool sixteenBit);   // reading base+0Eh or base+0Fh
bool TransferRunning();

// Converts a stream of stereo frames at one rate to the machine's rate.
// Deterministic: the same input in the same pieces gives the same output.
void StartResampling(double outputPerInput);
void StopResampling();
// Appends the output for `input` (interleaved stereo) to `output`.
void Resample(std::span<const int16_t> input, std::vector<int16_t>& output);

}  // namespace pc::card
