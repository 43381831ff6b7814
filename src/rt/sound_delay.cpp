// The run-time's speaker tone (timer counter 2 gated onto the speaker) and delay.
#include <algorithm>

#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/port_map.h"
#include "pc/ports.h"
#include "rt/runtime.h"

namespace rt {

namespace {

constexpr uint8_t kCounter2SquareWave = 0xB6;   // counter 2, low then high byte, mode 3
constexpr uint8_t kSpeakerBits = 0x03;          // bit 0 gates counter 2, bit 1 drives the speaker

}  // namespace

void Sound(uint16_t hertz) {
  if (hertz == 0) {
    NoSound();
    return;
  }
  const uint16_t divisor = uint16_t(std::min<uint32_t>(pc::kPitHz / hertz, 0xFFFF));
  pc::Out(pc::kPitControlPort, kCounter2SquareWave);
  pc::Out(pc::kPitCounter2Port, uint8_t(divisor & 0xFF));
  pc::Out(pc::kPitCounter2Port, uint8_t(divisor >> 8));
  pc::Out(pc::kSystemControlPort, uint8_t(pc::In(pc::kSystemControlPort) | kSpeakerBits));
}

void NoSound() { pc::Out(pc::kSystemControlPort, uint8_t(pc::In(pc::kSystemControlPort) & ~kSpeakerBits)); }

void Delay(uint16_t milliseconds) { pc::Delay(pc::Time(milliseconds) * pc::kMillisecond); }

}  // namespace rt
