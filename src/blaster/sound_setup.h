// The one record of the sound card's configuration and of the output chosen
// for it, filled by detection and read by every part of the driver.
#pragma once
#include <cstdint>

#include "pc/memory.h"
#include "pc/sound_card.h"

namespace blaster {

// The values of CardType: the T numbers of the BLASTER variable.
using pc::kCardTypeNone;
using pc::kCardTypeSb1;
using pc::kCardTypeSbPro;
using pc::kCardTypeSb2;
using pc::kCardTypeSbPro2;
using pc::kCardTypeSbProMca;
using pc::kCardTypeSb16;

struct SoundSetupRecord {
  uint8_t CardType = kCardTypeNone; // as the T field of BLASTER
  uint16_t BasePort = 0x220;      // I/O base, 2X0h
  uint8_t Irq = 7;                // interrupt line
  uint8_t Dma8 = 1;               // 8-bit DMA channel
  uint8_t Dma16 = 5;              // 16-bit DMA channel; FFh when BLASTER names none
  bool StereoCapable = false;     // the card type can play stereo
  bool SixteenBitCapable = false; // the card type can play 16-bit
  uint16_t MaxMonoRate = 0;       // Hz
  uint16_t MaxStereoRate = 0;     // Hz; 0 = no stereo
  bool StereoOutput = false;      // stereo chosen by SetupOutput
  bool SixteenBitOutput = false;  // 16-bit chosen by SetupOutput
  bool SignedOutput = false;      // sign bit of the 16-series mode byte; never set
  uint8_t DspMajor = 0;           // DSP version read by detection
  uint8_t DspMinor = 0;
  bool DspFound = false;          // the base port is known: LocateDsp returns at once
  bool DmaIrqFound = false;       // channel and line are known: LocateDmaIrq returns at once
  uint8_t CaughtIrq = 0;          // written by the trial interrupt handlers
  pc::FarPtr SavedIrqVector{};    // the vector InstallSoundIrq replaced
  bool IrqVectorSaved = false;    // SavedIrqVector holds one
};

inline SoundSetupRecord SoundSetup;

// The driver's start routine: the record's initial values and the trial
// interrupt handlers' far addresses.
void StartSoundBlaster();

}  // namespace blaster
