// Finding the card by probing: the DSP's base port by its reset answer, then
// the DMA channel and the interrupt line by a one-byte trial transfer.
#include <array>

#include "blaster/detection.h"
#include "blaster/dsp.h"
#include "blaster/irq.h"
#include "blaster/output.h"
#include "blaster/sound_setup.h"
#include "pc/cpu.h"
#include "pc/dsp_protocol.h"
#include "pc/port_map.h"
#include "pc/ports.h"
#include "rt/runtime.h"

namespace blaster {
namespace {

constexpr uint16_t kFirstPort = 0x210;
constexpr uint16_t kLastPort = 0x280;
constexpr uint16_t kTrialRate = 10000;
constexpr uint16_t kTrialWaitMs = 10;
constexpr uint8_t kTrialLinesMask = 0xA0;   // lines 5 and 7 at the master
// The trial lines and their vectors; line 2 arrives through the cascade.
constexpr std::array<uint8_t, 3> kTrialLines = {2, 5, 7};
constexpr std::array<uint8_t, 3> kTrialChannels = {0, 1, 3};   // channel 2 is the diskette's

// The type and capabilities detection gives each DSP major version 1..4; a
// 3.xx DSP's stereo reaches 22700 Hz here.
struct DetectedType {
  uint8_t cardType;
  bool stereo;
  bool sixteenBit;
  uint16_t maxMonoRate;
  uint16_t maxStereoRate;
};
constexpr std::array<DetectedType, 4> kByDspMajor = {{
    {kCardTypeSb1, false, false, 22050, 0},
    {kCardTypeSb2, false, false, 44100, 0},
    {kCardTypeSbPro, true, false, 44100, 22700},
    {kCardTypeSb16, true, true, 45454, 45454},
}};

void SetDetectedType(const DetectedType& t) {
  SoundSetup.CardType = t.cardType;
  SoundSetup.StereoCapable = t.stereo;
  SoundSetup.SixteenBitCapable = t.sixteenBit;
  SoundSetup.MaxMonoRate = t.maxMonoRate;
  SoundSetup.MaxStereoRate = t.maxStereoRate;
}

// One channel's trial: a byte at 10000 Hz from address 0, then a short wait
// for one of the trial handlers to record its line.
bool TryChannel(uint8_t channel, bool verbose) {
  if (verbose) {
    rt::Write(" Trying Channel ");
    rt::Write(rt::FormatInt(channel));
    rt::Write(" .... ");
  }
  SoundSetup.CaughtIrq = 0;
  SoundSetup.Dma8 = channel;
  uint16_t rate = kTrialRate;
  pc::Out(pc::DmaPort(channel, pc::kDmaSingleMaskRegister), channel);
  StopDsp();
  SpeakerOff();
  SetupOutput(rate, false, false);
  StartTrialTransfer(0, 0, 1);
  rt::Delay(kTrialWaitMs);
  SoundSetup.DmaIrqFound = SoundSetup.CaughtIrq != 0;
  if (verbose) {
    if (!SoundSetup.DmaIrqFound) rt::Write("not ");
    rt::Write("sucessful");
    if (SoundSetup.DmaIrqFound) {
      rt::Write(" with Interrupt ");
      rt::Write(rt::FormatInt(IrqVectorTable[SoundSetup.CaughtIrq]));
      rt::Write(" - IRQ ");
      rt::Write(rt::FormatInt(SoundSetup.CaughtIrq));
    }
    rt::WriteLn();
  }
  return SoundSetup.DmaIrqFound;
}

}  // namespace

bool LocateDsp(bool verbose) {
  if (SoundSetup.DspFound) return true;
  if (verbose) {
    rt::WriteLn(" Now locating DSP-Adresse :");
    rt::WriteLn();
  }
  uint16_t port = kFirstPort;
  for (; port <= kLastPort; port = uint16_t(port + 0x10)) {
    if (verbose) {
      rt::Write(" Trying ");
      rt::Write(HexWord(port));
      rt::Write(" .... ");
    }
    SoundSetup.DspFound = ResetDsp(port);
    if (verbose) {
      if (!SoundSetup.DspFound) rt::Write("not ");
      rt::WriteLn("succesfull ");
    }
    if (SoundSetup.DspFound) break;
  }
  if (!SoundSetup.DspFound) return false;
  SoundSetup.BasePort = port;
  return true;
}

bool LocateDmaIrq(bool verbose) {
  pc::Out(pc::DmaPort(0, pc::kDmaAllMasksRegister), 0xFF);   // every channel of the 8-bit controller masked
  pc::Sti();
  if (SoundSetup.DmaIrqFound) return true;
  if (verbose) {
    rt::WriteLn();
    rt::WriteLn(" Now locating DMA-channel and IRQ :");
    rt::WriteLn();
  }
  if (!SoundSetup.DspFound) return false;

  std::array<pc::FarPtr, kTrialLines.size()> saved{};
  for (size_t i = 0; i < kTrialLines.size(); ++i) {
    uint8_t vector = IrqVectorTable[kTrialLines[i]];
    saved[i] = GetIntVec(vector);
    SetIntVec(vector, TrialIrqHandler(kTrialLines[i]));
  }
  pc::Out(pc::kPicMasterMaskPort, uint8_t(pc::In(pc::kPicMasterMaskPort) & ~kTrialLinesMask));

  for (uint8_t channel : kTrialChannels) {
    if (TryChannel(channel, verbose)) break;
  }

  pc::Out(pc::kPicMasterMaskPort, uint8_t(pc::In(pc::kPicMasterMaskPort) | kTrialLinesMask));
  for (size_t i = 0; i < kTrialLines.size(); ++i) SetIntVec(IrqVectorTable[kTrialLines[i]], saved[i]);

  if (!SoundSetup.DmaIrqFound) return false;
  SoundSetup.Irq = SoundSetup.CaughtIrq;
  ResetDsp(SoundSetup.BasePort);
  return true;
}

void ReadDspVersion() {
  WriteDsp(pc::dsp::kVersion);
  SoundSetup.DspMajor = ReadDsp();
  SoundSetup.DspMinor = ReadDsp();
}

bool AutodetectCard(bool verbose) {
  SoundSetup.CardType = kCardTypeNone;
  SoundSetup.DspFound = false;
  SoundSetup.DmaIrqFound = false;
  SoundSetup.StereoCapable = false;
  SoundSetup.SixteenBitCapable = false;
  SoundSetup.StereoOutput = false;
  SoundSetup.SixteenBitOutput = false;

  if (!LocateDsp(verbose)) {
    if (verbose) rt::WriteLn(" Can't locate DSP-addresse ! ");
    return false;
  }
  ReadDspVersion();
  if (SoundSetup.DspMajor < 1 || SoundSetup.DspMajor > 4) {
    if (verbose) rt::WriteLn(" Sorry, unknown DSP chip version on this base address detected.");
    SoundSetup.CardType = kCardTypeNone;
    return false;
  }
  // The trials run as on the plainest card.
  SetDetectedType(kByDspMajor[0]);
  StopDsp();
  if (!LocateDmaIrq(verbose)) {
    if (verbose) rt::WriteLn(" Can't locate DMA-channel and IRQ ! ");
    SoundSetup.CardType = kCardTypeNone;
    return false;
  }
  ResetDsp(SoundSetup.BasePort);
  SetDetectedType(kByDspMajor[SoundSetup.DspMajor - 1]);
  return true;
}

}  // namespace blaster
