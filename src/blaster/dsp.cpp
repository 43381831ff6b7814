// The DSP's port protocol: reset, status-polled writes and reads, the mixer.
#include "blaster/dsp.h"

#include "blaster/sound_setup.h"
#include "pc/ports.h"
#include "rt/runtime.h"

namespace blaster {
namespace {

constexpr uint16_t kMixerIndex = 0x04;
constexpr uint16_t kMixerData = 0x05;
constexpr uint16_t kReset = 0x06;
constexpr uint16_t kReadData = 0x0A;
constexpr uint16_t kWrite = 0x0C;         // command/data; its status bit 7: busy
constexpr uint16_t kReadStatus = 0x0E;    // bit 7: data available
constexpr uint8_t kStatusBit = 0x80;
// Bounds each wait, so that a port where no card answers cannot hang the program.
constexpr int kMaxPolls = 65535;
constexpr int kMaxResetBytes = 200;
constexpr uint8_t kResetAnswer = 0xAA;

uint16_t Port(uint16_t offset) { return uint16_t(SoundSetup.BasePort + offset); }
bool HasMixer() { return SoundSetup.CardType != 1 && SoundSetup.CardType != 3; }

}  // namespace

// Takes the port as an argument because LocateDsp tries addresses before BasePort is known; Port()
// would still give the old one.
bool ResetDsp(uint16_t port) {
  pc::Out(uint16_t(port + kReset), 1);
  for (int i = 0; i < 4; ++i) pc::In(uint16_t(port + kReset));   // a pause of four bus cycles
  pc::Out(uint16_t(port + kReset), 0);
  // Bytes other than the answer are read and dropped, up to 200 of them. The poll count starts
  // anew for each byte, but a single wait that runs out ends the whole attempt.
  for (int byte = 0; byte < kMaxResetBytes; ++byte) {
    int polls = 0;
    while (!(pc::In(uint16_t(port + kReadStatus)) & kStatusBit)) {
      if (++polls == kMaxPolls) return false;
    }
    if (pc::In(uint16_t(port + kReadData)) == kResetAnswer) return true;
  }
  return false;
}

void WriteDsp(uint8_t value) {
  for (int polls = 0; polls < kMaxPolls; ++polls) {
    if (!(pc::In(Port(kWrite)) & kStatusBit)) {
      pc::Out(Port(kWrite), value);
      return;
    }
  }
}

uint8_t ReadDsp() {
  uint8_t status = 0;
  for (int polls = 0; polls < kMaxPolls; ++polls) {
    status = pc::In(Port(kReadStatus));
    if (status & kStatusBit) return pc::In(Port(kReadData));
  }
  // Bit 7 is clear in this status, so the result lies in 0..7Fh and a caller cannot tell it from a
  // data byte.
  return status;
}

void WriteMixer(uint8_t reg, uint8_t value) {
  if (!HasMixer()) return;
  // The index must go out first: it selects the register that the data port then reaches.
  pc::Out(Port(kMixerIndex), reg);
  pc::In(Port(kMixerData));   // a pause before the data
  pc::Out(Port(kMixerData), value);
}

uint8_t ReadMixer(uint8_t reg) {
  if (!HasMixer()) return 0;
  pc::Out(Port(kMixerIndex), reg);
  return pc::In(Port(kMixerData));
}

void SpeakerOn() {
  WriteDsp(0xD1);
  rt::Delay(110);
}

void SpeakerOff() {
  WriteDsp(0xD3);
  // The wait blocks the caller, so each channel that TryChannel tries costs at least these 220 ms.
  rt::Delay(220);
}

}  // namespace blaster
