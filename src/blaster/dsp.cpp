// The DSP's port protocol: reset, status-polled writes and reads, the mixer.
#include "blaster/dsp.h"

#include "blaster/sound_setup.h"
#include "pc/dsp_protocol.h"
#include "pc/ports.h"
#include "rt/runtime.h"

namespace blaster {
namespace {

// The limit on every status wait, so that an absent or silent card ends the wait instead of
// hanging the program.
constexpr int kMaxPolls = 65535;
constexpr int kMaxResetBytes = 200;

bool HasMixer() { return SoundSetup.CardType != kCardTypeSb1 && SoundSetup.CardType != kCardTypeSb2; }

}  // namespace

uint16_t CardPort(uint16_t offset) { return uint16_t(SoundSetup.BasePort + offset); }

// Works on the port it is given, not on BasePort, so a candidate address can be tried before any
// is recorded.
bool ResetDsp(uint16_t port) {
  pc::Out(uint16_t(port + kDspResetOffset), 1);
  for (int i = 0; i < 4; ++i) pc::In(uint16_t(port + kDspResetOffset));   // a pause of four bus cycles
  pc::Out(uint16_t(port + kDspResetOffset), 0);
  // Bytes other than the reset answer are read and thrown away, up to 200 of them. The poll count
  // starts anew for each byte, and a port that stays silent fails in the first round.
  for (int byte = 0; byte < kMaxResetBytes; ++byte) {
    int polls = 0;
    while (!(pc::In(uint16_t(port + kDspReadStatusOffset)) & pc::dsp::kStatusBit)) {
      if (++polls == kMaxPolls) return false;
    }
    if (pc::In(uint16_t(port + kDspReadDataOffset)) == pc::dsp::kResetAnswer) return true;
  }
  return false;
}

void WriteDsp(uint8_t value) {
  for (int polls = 0; polls < kMaxPolls; ++polls) {
    // At the write port a set status bit means busy; at the read status port it means that a byte
    // is waiting.
    if (!(pc::In(CardPort(kDspWriteOffset)) & pc::dsp::kStatusBit)) {
      pc::Out(CardPort(kDspWriteOffset), value);
      return;
    }
  }
}

uint8_t ReadDsp() {
  uint8_t status = 0;
  for (int polls = 0; polls < kMaxPolls; ++polls) {
    status = pc::In(CardPort(kDspReadStatusOffset));
    if (status & pc::dsp::kStatusBit) return pc::In(CardPort(kDspReadDataOffset));
  }
  return status;
}

void WriteMixer(uint8_t reg, uint8_t value) {
  if (!HasMixer()) return;
  pc::Out(CardPort(kMixerIndexOffset), reg);
  pc::In(CardPort(kMixerDataOffset));   // a pause before the data
  pc::Out(CardPort(kMixerDataOffset), value);
}

uint8_t ReadMixer(uint8_t reg) {
  // A caller that reads, sets bits and writes back needs no check of its own: it works on 0 and
  // WriteMixer drops the result.
  if (!HasMixer()) return 0;
  pc::Out(CardPort(kMixerIndexOffset), reg);
  return pc::In(CardPort(kMixerDataOffset));
}

void SpeakerOn() {
  WriteDsp(pc::dsp::kSpeakerOn);
  rt::Delay(110);
}

void SpeakerOff() {
  WriteDsp(pc::dsp::kSpeakerOff);
  rt::Delay(220);
}

}  // namespace blaster
