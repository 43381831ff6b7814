// Port sequences the sound card's tests and its fuzz target drive it with, as a driver would.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/clock.h"
#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/ports.h"
#include "pc/sound_card.h"
#include "support/test_host.h"

namespace card_test {

// A host that collects the machine's sound in `sound`.
inline support::TestHost SoundHost() {
  support::TestHost host;
  host.keepSound = true;
  return host;
}

constexpr uint16_t kDefaultBase = 0x220;   // where a card is fitted unless a test says otherwise

// Counts the card's interrupts on line 7; acknowledges them at the DSP when asked.
struct IrqCounter {
  int count = 0;
  void Install(bool acknowledge) {
    pc::SetVector(0x0F, pc::RegisterNative("card test irq", [this, acknowledge](pc::Regs&) {
      ++count;
      if (acknowledge) pc::In(kDefaultBase + 0x0E);
      pc::Out(0x20, 0x20);
    }));
    pc::Out(0x21, uint8_t(pc::In(0x21) & ~0x80));
    pc::Sti();
  }
};

inline void WriteDsp(uint16_t base, uint8_t value) {
  for (int i = 0; i < 1000 && (pc::In(uint16_t(base + 0x0C)) & 0x80); ++i) {
  }
  pc::Out(uint16_t(base + 0x0C), value);
}

inline uint8_t ReadDsp(uint16_t base) {
  for (int i = 0; i < 1000 && !(pc::In(uint16_t(base + 0x0E)) & 0x80); ++i) {
  }
  return pc::In(uint16_t(base + 0x0A));
}

inline bool ResetDsp(uint16_t base) {
  pc::Out(uint16_t(base + 6), 1);
  pc::Out(uint16_t(base + 6), 0);
  return ReadDsp(base) == 0xAA;
}

// An 8-bit channel (0..3) over `bytes` bytes at a physical address, reading
// from memory; auto-initialising or single-cycle.
inline void ProgramDma8(uint8_t channel, uint32_t address, uint32_t bytes, bool autoInit) {
  static constexpr uint16_t kPage[4] = {0x87, 0x83, 0x81, 0x82};
  pc::Out(0x0A, uint8_t(4 + channel));
  pc::Out(0x0C, 0);
  pc::Out(0x0B, uint8_t(0x48 + (autoInit ? 0x10 : 0) + channel));
  pc::Out(uint16_t(2 * channel), uint8_t(address));
  pc::Out(uint16_t(2 * channel), uint8_t(address >> 8));
  pc::Out(kPage[channel], uint8_t(address >> 16));
  pc::Out(uint16_t(2 * channel + 1), uint8_t(bytes - 1));
  pc::Out(uint16_t(2 * channel + 1), uint8_t((bytes - 1) >> 8));
  pc::Out(0x0A, channel);
}

// A 16-bit channel (5..7) over `words` words at a physical address (even),
// reading from memory; auto-initialising or single-cycle.
inline void ProgramDma16(uint8_t channel, uint32_t address, uint32_t words, bool autoInit) {
  static constexpr uint16_t kPage[4] = {0x8F, 0x8B, 0x89, 0x8A};
  const uint8_t n = uint8_t(channel - 4);
  const uint16_t addressPort = uint16_t(0xC0 + 4 * n);
  pc::Out(0xD4, uint8_t(4 + n));
  pc::Out(0xD8, 0);
  pc::Out(0xD6, uint8_t(0x48 + (autoInit ? 0x10 : 0) + n));
  pc::Out(addressPort, uint8_t(address >> 1));
  pc::Out(addressPort, uint8_t(address >> 9));
  pc::Out(kPage[n], uint8_t((address >> 16) & 0xFE));
  pc::Out(uint16_t(addressPort + 2), uint8_t(words - 1));
  pc::Out(uint16_t(addressPort + 2), uint8_t((words - 1) >> 8));
  pc::Out(0xD4, n);
}

// Starts 8-bit mono auto-init output at 45454 Hz, interrupting every `block`
// bytes, the way the card's own DSP version does it (the 16: 41h and C6h;
// the others: the time constant, 48h and 1Ch).
inline void StartAutoInitOutput(uint16_t base, pc::SoundCardType type, uint16_t block) {
  const uint16_t last = uint16_t(block - 1);
  if (type == pc::SoundCardType::Sb16) {
    for (int b : {0x41, 45454 >> 8, 45454 & 0xFF, 0xC6, 0x00, last & 0xFF, last >> 8}) WriteDsp(base, uint8_t(b));
  } else {
    for (int b : {0x40, 234, 0x48, last & 0xFF, last >> 8, 0x1C}) WriteDsp(base, uint8_t(b));
  }
}

inline int64_t FrameAt(pc::Time t) { return int64_t((__extension__(__int128) t) * 45454 / pc::kSecond); }

}  // namespace card_test
