// The run-time's speaker tone (timer counter 2 gated onto the speaker) and delay.
#include <algorithm>

#include "pc/clock.h"
#include "pc/ports.h"
#include "rt/runtime.h"

namespace rt {

namespace {

constexpr uint32_t kTimerClock = 1193180;   // Hz, the PIT's input clock
constexpr uint16_t kTimerControl = 0x43;
constexpr uint16_t kCounter2 = 0x42;
constexpr uint8_t kCounter2SquareWave = 0xB6;   // counter 2, low then high byte, mode 3
constexpr uint16_t kSpeakerPort = 0x61;
constexpr uint8_t kSpeakerBits = 0x03;          // bit 0 gates counter 2, bit 1 drives the speaker

}  // namespace

void Sound(uint16_t hertz) {
  if (hertz == 0) {
    NoSound();
    return;
  }
  const uint16_t divisor = uint16_t(std::min<uint32_t>(kTimerClock / hertz, 0xFFFF));
  pc::Out(kTimerControl, kCounter2SquareWave);
  pc::Out(kCounter2, uint8_t(divisor & 0xFF));
  pc::Out(kCounter2, uint8_t(divisor >> 8));
  pc::Out(kSpeakerPort, uint8_t(pc::In(kSpeakerPort) | kSpeakerBits));
}

void NoSound() { pc::Out(kSpeakerPort, uint8_t(pc::In(kSpeakerPort) & ~kSpeakerBits)); }

void Delay(uint16_t milliseconds) { pc::Delay(pc::Time(milliseconds) * pc::kMillisecond); }

}  // namespace rt
