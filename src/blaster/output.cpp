// The output format, the DMA controller's programming and the DSP's output
// commands, as each card type wants them.
#include "blaster/output.h"

#include "blaster/dsp.h"
#include "blaster/sound_setup.h"
#include "pc/ports.h"

namespace blaster {
namespace {

constexpr uint16_t kMinimumRate = 4000;
constexpr uint32_t kTimeConstantClock = 1'000'000;   // the time constant counts microseconds
constexpr uint8_t kMixerOutput = 0x0E;
constexpr uint8_t kMixerStereo = 0x02;
constexpr uint8_t kMixerFilterOff = 0x20;
constexpr uint8_t kDmaModeRead = 0x48;       // single transfer, increment, memory to device
constexpr uint8_t kDmaModeAutoInit = 0x10;
constexpr uint8_t kDmaMaskBit = 0x04;

bool Is16Series() { return SoundSetup.CardType == 6; }

// Types 2, 4 and 5 have an output filter; it is switched off for music.
bool HasOutputFilter() {
  uint8_t t = SoundSetup.CardType;
  return t == 2 || t == 4 || t == 5;
}

void SetMixerBits(uint8_t bits) { WriteMixer(kMixerOutput, uint8_t(ReadMixer(kMixerOutput) | bits)); }

void WriteLength(uint16_t length) {
  uint16_t last = uint16_t(length - 1);
  WriteDsp(uint8_t(last));
  WriteDsp(uint8_t(last >> 8));
}

void ProgramByteChannel(uint32_t physical, uint16_t length, bool autoInit) {
  uint8_t channel = SoundSetup.Dma8;
  if (channel > 3) return;
  // The stereo cards' left/right order starts with the next byte after a
  // sample in direct mode.
  if (SoundSetup.StereoOutput && SoundSetup.CardType < 6) {
    WriteDsp(0x10);
    WriteDsp(0x80);
  }
  pc::Out(0x0A, uint8_t(kDmaMaskBit + channel));
  pc::Out(0x0C, 0);
  pc::Out(0x0B, uint8_t(kDmaModeRead + (autoInit ? kDmaModeAutoInit : 0) + channel));
  uint16_t addressPort = uint16_t(2 * channel);
  pc::Out(addressPort, uint8_t(physical));
  pc::Out(addressPort, uint8_t(physical >> 8));
  pc::Out(DmaPagePortTable[channel], uint8_t(physical >> 16));
  uint16_t last = uint16_t(length - 1);
  pc::Out(uint16_t(addressPort + 1), uint8_t(last));
  pc::Out(uint16_t(addressPort + 1), uint8_t(last >> 8));
  pc::Out(0x0A, channel);
}

// A word channel counts words from a word address; its page register drops bit 0.
void ProgramWordChannel(uint32_t physical, uint16_t length, bool autoInit) {
  if (SoundSetup.Dma16 < 4 || SoundSetup.Dma16 > 7) return;
  uint8_t n = uint8_t(SoundSetup.Dma16 - 4);
  pc::Out(0xD4, uint8_t(kDmaMaskBit + n));
  pc::Out(0xD8, 0);
  pc::Out(0xD6, uint8_t(kDmaModeRead + (autoInit ? kDmaModeAutoInit : 0) + n));
  uint16_t addressPort = uint16_t(0xC0 + 4 * n);
  uint32_t words = physical >> 1;
  pc::Out(addressPort, uint8_t(words));
  pc::Out(addressPort, uint8_t(words >> 8));
  pc::Out(DmaPagePortTable[SoundSetup.Dma16], uint8_t((physical >> 16) & 0x0E));
  uint16_t last = uint16_t(length - 1);
  pc::Out(uint16_t(addressPort + 2), uint8_t(last));
  pc::Out(uint16_t(addressPort + 2), uint8_t(last >> 8));
  pc::Out(0xD4, n);
}

uint8_t ModeByte() {
  return uint8_t((SoundSetup.SignedOutput ? 0x10 : 0) + (SoundSetup.StereoOutput ? 0x20 : 0));
}

}  // namespace

void ClampOutputFormat(uint16_t& rate, bool& stereo) {
  stereo = stereo && SoundSetup.StereoCapable;
  uint16_t highest = stereo ? SoundSetup.MaxStereoRate : SoundSetup.MaxMonoRate;
  if (rate > highest) rate = highest;
  // After the highest, so that a card whose rates are not known yet (type 0)
  // still gets a rate the time constant can be computed from.
  if (rate < kMinimumRate) rate = kMinimumRate;
}

void SetupOutput(uint16_t& rate, bool stereo, bool sixteenBit) {
  pc::In(uint16_t(SoundSetup.BasePort + 0x0E));   // clears pending interrupt requests
  pc::In(uint16_t(SoundSetup.BasePort + 0x0F));
  StopDsp();
  ClampOutputFormat(rate, stereo);
  SoundSetup.SixteenBitOutput = Is16Series() && sixteenBit;
  SoundSetup.StereoOutput = stereo;

  // The 16-series takes its rate in Hz but plays on the same grid as the
  // others; the stereo 8-bit cards interleave two channels at twice the rate.
  uint8_t timeConstant = 0;
  if (Is16Series() || !stereo) {
    uint32_t q = kTimeConstantClock / rate;
    timeConstant = uint8_t(256 - q);
    rate = uint16_t(kTimeConstantClock / (256 - timeConstant));
  } else {
    uint32_t q = kTimeConstantClock / (2u * rate);
    timeConstant = uint8_t(256 - q);
    rate = uint16_t(kTimeConstantClock / (256 - timeConstant) / 2);
  }

  ResetDsp(SoundSetup.BasePort);
  if (!Is16Series()) {
    WriteDsp(0x40);
    WriteDsp(timeConstant);
  } else {
    WriteDsp(0x41);
    WriteDsp(uint8_t(rate >> 8));
    WriteDsp(uint8_t(rate));
  }
  if (SoundSetup.StereoOutput && !Is16Series()) SetMixerBits(kMixerStereo);
  if (HasOutputFilter()) SetMixerBits(kMixerFilterOff);
  SpeakerOn();
}

void ProgramDma(uint16_t segment, uint16_t /*offset*/, uint16_t length, bool autoInit) {
  uint32_t physical = uint32_t(segment) << 4;
  if (SoundSetup.SixteenBitOutput) {
    ProgramWordChannel(physical, length, autoInit);
  } else {
    ProgramByteChannel(physical, length, autoInit);
  }
}

void StartAutoInitOutput(uint16_t blockLength) {
  if (!Is16Series()) {
    WriteDsp(0x48);
    WriteLength(blockLength);
    WriteDsp(SoundSetup.CardType == 1 ? 0x1C : 0x90);
  } else {
    WriteDsp(SoundSetup.SixteenBitOutput ? 0xB6 : 0xC6);
    WriteDsp(ModeByte());
    WriteLength(blockLength);
  }
}

void StartTrialTransfer(uint16_t segment, uint16_t offset, uint16_t length) {
  ProgramDma(segment, offset, length, false);
  WriteDsp(0x48);
  WriteLength(length);
  WriteDsp(0x91);
}

void StopDsp() {
  static constexpr uint8_t kHaltEverything[] = {0xD0, 0xD9, 0xD0, 0xD0, 0xDA, 0xD0};
  for (uint8_t command : kHaltEverything) WriteDsp(command);
  ResetDsp(SoundSetup.BasePort);
  // The channel itself, not 4 + channel: it is left unmasked.
  pc::Out(0x0A, SoundSetup.Dma8);
}

}  // namespace blaster
