// The output format, the DMA controller's programming and the DSP's output
// commands, as each card type wants them.
#include "blaster/output.h"

#include "blaster/dsp.h"
#include "blaster/sound_setup.h"
#include "pc/dsp_protocol.h"
#include "pc/port_map.h"
#include "pc/ports.h"

namespace blaster {
namespace {

constexpr uint16_t kMinimumRate = 4000;
constexpr uint32_t kTimeConstantClock = 1'000'000;   // the time constant counts microseconds
// Single transfer, address incrementing, memory to the device.
constexpr uint8_t kDmaModeRead = pc::kDmaModeSingle | pc::kDmaModeReadFromMemory;

bool Is16Series() { return SoundSetup.CardType == kCardTypeSb16; }

// The Pro types have an output filter; it is switched off for music.
bool HasOutputFilter() {
  uint8_t t = SoundSetup.CardType;
  return t == kCardTypeSbPro || t == kCardTypeSbPro2 || t == kCardTypeSbProMca;
}

void SetMixerBits(uint8_t bits) {
  WriteMixer(pc::kMixerOutputRegister, uint8_t(ReadMixer(pc::kMixerOutputRegister) | bits));
}

void WriteLength(uint16_t length) {
  uint16_t last = uint16_t(length - 1);
  WriteDsp(uint8_t(last));
  WriteDsp(uint8_t(last >> 8));
}

// Masks the channel (0..7), programs it and unmasks it: `address` and
// `length` in its own units, `page` its page register.
void ProgramChannel(uint8_t channel, uint16_t address, uint8_t page, uint16_t length, bool autoInit) {
  const uint8_t bits = uint8_t(channel & 3);   // the channel at its controller
  pc::Out(pc::DmaPort(channel, pc::kDmaSingleMaskRegister), uint8_t(pc::kDmaMaskBit + bits));
  pc::Out(pc::DmaPort(channel, pc::kDmaFlipFlopRegister), 0);
  pc::Out(pc::DmaPort(channel, pc::kDmaModeRegister),
          uint8_t(kDmaModeRead + (autoInit ? pc::kDmaModeAutoInit : 0) + bits));
  pc::Out(pc::DmaAddressPort(channel), uint8_t(address));
  pc::Out(pc::DmaAddressPort(channel), uint8_t(address >> 8));
  pc::Out(DmaPagePortTable[channel], page);
  uint16_t last = uint16_t(length - 1);
  pc::Out(pc::DmaCountPort(channel), uint8_t(last));
  pc::Out(pc::DmaCountPort(channel), uint8_t(last >> 8));
  pc::Out(pc::DmaPort(channel, pc::kDmaSingleMaskRegister), bits);
}

void ProgramByteChannel(uint32_t physical, uint16_t length, bool autoInit) {
  uint8_t channel = SoundSetup.Dma8;
  if (channel > 3) return;
  // The stereo cards' left/right order starts with the next byte after a
  // sample in direct mode.
  if (SoundSetup.StereoOutput && SoundSetup.CardType < kCardTypeSb16) {
    WriteDsp(pc::dsp::kDirectOutput);
    WriteDsp(0x80);
  }
  ProgramChannel(channel, uint16_t(physical), uint8_t(physical >> 16), length, autoInit);
}

// A word channel counts words from a word address; its page register drops bit 0.
void ProgramWordChannel(uint32_t physical, uint16_t length, bool autoInit) {
  uint8_t channel = SoundSetup.Dma16;
  if (channel < 4 || channel > 7) return;
  ProgramChannel(channel, uint16_t(physical >> 1), uint8_t((physical >> 16) & 0x0E), length, autoInit);
}

uint8_t ModeByte() {
  return uint8_t((SoundSetup.SignedOutput ? pc::dsp::kModeSigned : 0) +
                 (SoundSetup.StereoOutput ? pc::dsp::kModeStereo : 0));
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
  pc::In(CardPort(kDspReadStatusOffset));   // clears pending interrupt requests
  pc::In(CardPort(kDspAck16Offset));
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
    WriteDsp(pc::dsp::kSetTimeConstant);
    WriteDsp(timeConstant);
  } else {
    WriteDsp(pc::dsp::kSetOutputRate);
    WriteDsp(uint8_t(rate >> 8));
    WriteDsp(uint8_t(rate));
  }
  if (SoundSetup.StereoOutput && !Is16Series()) SetMixerBits(pc::kMixerStereoBit);
  if (HasOutputFilter()) SetMixerBits(pc::kMixerFilterOffBit);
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
    WriteDsp(pc::dsp::kSetBlockSize);
    WriteLength(blockLength);
    WriteDsp(SoundSetup.CardType == kCardTypeSb1 ? pc::dsp::kAutoInitOutput : pc::dsp::kHighSpeedAutoInit);
  } else {
    WriteDsp(SoundSetup.SixteenBitOutput ? pc::dsp::kOutput16Bit : pc::dsp::kOutput8Bit);
    WriteDsp(ModeByte());
    WriteLength(blockLength);
  }
}

void StartTrialTransfer(uint16_t segment, uint16_t offset, uint16_t length) {
  ProgramDma(segment, offset, length, false);
  WriteDsp(pc::dsp::kSetBlockSize);
  WriteLength(length);
  WriteDsp(pc::dsp::kHighSpeedSingle);
}

void StopDsp() {
  using namespace pc::dsp;
  static constexpr uint8_t kHaltEverything[] = {kHalt8Bit, kExitAutoInit16Bit, kHalt8Bit,
                                                kHalt8Bit, kExitAutoInit8Bit, kHalt8Bit};
  for (uint8_t command : kHaltEverything) WriteDsp(command);
  ResetDsp(SoundSetup.BasePort);
  // The channel itself, not 4 + channel: it is left unmasked.
  pc::Out(pc::DmaPort(0, pc::kDmaSingleMaskRegister), SoundSetup.Dma8);
}

}  // namespace blaster
