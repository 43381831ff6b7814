// Fuzzes the emulated sound card: the input chooses which card is fitted and
// where, then drives it as a program might, right or wrong: command and
// argument bytes, any of its ports read or written, resets, the mixer, the
// DMA channels, time passing, and the driver starting its output as for a
// card type the input names (1..6, whatever is fitted), the way a BLASTER
// variable or the setup menu's answers can misname the card. Whatever it was
// told, the card must not crash the machine and must stay usable: a reset
// answers AAh, it tells its version, and an output started after that ends
// its first block with an interrupt.
//
//   run: card_fuzz -max_total_time=600 CORPUS_DIR
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "blaster/detection.h"
#include "blaster/output.h"
#include "blaster/sound_setup.h"
#include "pc/audio.h"
#include "pc/clock.h"
#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/sound_card.h"
#include "rt/runtime.h"
#include "support/card_ports.h"

namespace {

constexpr uint32_t kRing = 0x20000;             // the DMA ring: a 64 KB page of its own
constexpr uint16_t kRingSegment = kRing >> 4;
constexpr pc::Time kMostDelay = pc::kSecond / 2;  // of waiting, per input
constexpr pc::Time kDriveTime = 5 * pc::kSecond;
constexpr pc::SoundCardType kTypes[] = {pc::SoundCardType::None, pc::SoundCardType::Sb1, pc::SoundCardType::Sb2,
                                        pc::SoundCardType::SbPro, pc::SoundCardType::Sb16};
constexpr uint8_t kIrqs[] = {2, 5, 7, 10};
constexpr uint8_t kDma8[] = {0, 1, 3};
constexpr uint16_t kPorts[] = {0x220, 0x240};
// The commands of every card type, so that the fuzzer reaches them at once.
constexpr uint8_t kCommands[] = {0x10, 0x14, 0x1C, 0x40, 0x41, 0x42, 0x48, 0x90, 0x91, 0xB6, 0xC6,
                                 0xD0, 0xD1, 0xD3, 0xD4, 0xD5, 0xD6, 0xD9, 0xDA, 0xE1};

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "card_fuzz: %s\n", what);
  std::abort();
}

// The input, read a byte at a time; zeros once it is spent.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool Spent() const { return at >= size; }
  uint8_t Next() { return at < size ? data[at++] : 0; }
};

template <typename T, size_t N>
T Pick(const T (&choices)[N], uint8_t byte) {
  return choices[byte % N];
}

uint8_t VectorOf(uint8_t irq) {
  if (irq == 2) return 0x0A;   // the AT's line 9, passed on by the BIOS
  return irq < 8 ? uint8_t(0x08 + irq) : uint8_t(0x70 + irq - 8);
}

// The card's interrupts, acknowledged at both of the DSP's ports and both controllers.
int interrupts = 0;

void HookTheCardsLine(const pc::SoundCardConfig& card) {
  const uint16_t base = card.port;
  pc::SetVector(VectorOf(card.irq), pc::RegisterNative("card fuzz irq", [base](pc::Regs&) {
    ++interrupts;
    pc::In(uint16_t(base + 0x0E));
    pc::In(uint16_t(base + 0x0F));
    pc::Out(0xA0, 0x20);
    pc::Out(0x20, 0x20);
  }));
  pc::Out(0x21, 0);
  pc::Out(0xA1, 0);
  pc::Sti();
}

// The driver's own start of output, as for `type`, on whatever card is there.
void StartOutputAs(const pc::SoundCardConfig& card, uint8_t type, uint8_t wishes, uint16_t block) {
  blaster::SetCardConfig(type, card.dma8, card.dma16, card.irq, card.port);
  uint16_t rate = uint16_t(4000 + (wishes >> 2) * 700);
  blaster::SetupOutput(rate, (wishes & 1) != 0, (wishes & 2) != 0);
  const uint16_t units = uint16_t(2 * block);
  blaster::ProgramDma(kRingSegment, 0, units, true);
  blaster::StartAutoInitOutput(block);
}

void Drive(const pc::SoundCardConfig& card, Input& in) {
  const uint16_t base = card.port;
  pc::Time waited = 0;
  while (!in.Spent()) {
    const uint8_t op = in.Next();
    switch (op % 9) {
      case 0: card_test::WriteDsp(base, in.Next()); break;
      case 1: card_test::WriteDsp(base, Pick(kCommands, in.Next())); break;
      case 2: pc::In(uint16_t(base + (in.Next() & 0x0F))); break;
      case 3: {
        const uint8_t offset = in.Next() & 0x0F;
        pc::Out(uint16_t(base + offset), in.Next());
        break;
      }
      case 4: card_test::ResetDsp(base); break;
      case 5: {
        const uint8_t channel = in.Next();
        const uint8_t low = in.Next();
        const uint32_t units = 1 + uint32_t(low | in.Next() << 8) % 0x8000;
        const bool autoInit = (channel & 0x80) != 0;
        if (channel % 8 < 4) {
          card_test::ProgramDma8(channel % 4, kRing, units, autoInit);
        } else {
          card_test::ProgramDma16(uint8_t(5 + channel % 3), kRing, units, autoInit);
        }
        break;
      }
      case 6: {
        const pc::Time d = std::min<pc::Time>((in.Next() + 1) * 100 * pc::kMicrosecond, kMostDelay - waited);
        waited += d;
        if (d > 0) pc::Delay(d);
        break;
      }
      case 7: {
        const uint8_t type = uint8_t(1 + in.Next() % 6);
        const uint8_t wishes = in.Next();
        StartOutputAs(card, type, wishes, uint16_t(1 + in.Next() % 0x400));
        break;
      }
      case 8: pc::RenderSoundToNow(); break;
    }
  }
}

// Reset, version, and one block of output the card's own way.
void CheckStillUsable(const pc::SoundCardConfig& card) {
  const uint16_t base = card.port;
  pc::Sti();
  Require(card_test::ResetDsp(base), "the card answers its reset");
  const uint16_t version = pc::DspVersion(card.type);
  card_test::WriteDsp(base, 0xE1);
  Require(card_test::ReadDsp(base) == uint8_t(version >> 8) && card_test::ReadDsp(base) == uint8_t(version),
          "the card tells its version");
  constexpr uint16_t kBlock = 100;   // 2.2 ms at 45454 Hz
  card_test::ProgramDma8(card.dma8, kRing, 2 * kBlock, true);
  interrupts = 0;
  card_test::StartAutoInitOutput(base, card.type, kBlock);
  pc::Delay(10 * pc::kMillisecond);
  Require(interrupts > 0, "an output started afresh interrupts at the end of its block");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  pc::Config config;
  config.soundCard.type = Pick(kTypes, in.Next());
  config.soundCard.port = Pick(kPorts, in.Next());
  config.soundCard.irq = Pick(kIrqs, in.Next());
  config.soundCard.dma8 = Pick(kDma8, in.Next());
  config.soundCard.dma16 = uint8_t(5 + in.Next() % 3);
  config.ems = false;
  const pc::SoundCardConfig card = config.soundCard;
  // A driver polling a DSP held in reset waits out each poll (the card never
  // changes), 65,535 polls a byte: the stop cuts such an input short. The
  // check runs as a program of its own after it.
  config.stopAt = kDriveTime;
  pc::Boot(config);
  const int driven = rt::RunProgram([&] {
    blaster::StartSoundBlaster();
    HookTheCardsLine(card);
    Drive(card, in);
  });
  Require(driven == 0, "the program ends normally");
  const int checked = rt::RunProgram([&] {
    if (card.type != pc::SoundCardType::None) CheckStillUsable(card);
  });
  Require(checked == 0, "the check ends normally");
  return 0;
}
