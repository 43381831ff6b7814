// The card's configuration asked of the user, one key per answer.
#include <string_view>

#include "blaster/detection.h"
#include "blaster/sound_setup.h"
#include "rt/runtime.h"

namespace blaster {
namespace {

// Waits for one of `allowed`; every other key is ignored and not echoed
// (a key without a character brings its scan code next, which is skipped).
char ReadOneOf(std::string_view allowed) {
  for (;;) {
    char key = rt::ReadKey();
    if (key == 0) {
      rt::ReadKey();
      continue;
    }
    if (allowed.find(key) != std::string_view::npos) return key;
  }
}

// Shows the question after an empty line and echoes the answer.
uint8_t AskDigit(std::string_view question, std::string_view allowed) {
  rt::WriteLn();
  rt::Write(question);
  char key = ReadOneOf(allowed);
  rt::Write(std::string_view(&key, 1));
  rt::WriteLn();
  return uint8_t(key - '0');
}

}  // namespace

bool EnterCardByHand() {
  rt::WriteLn();
  rt::WriteLn(" Soundblaster typ ? ");
  rt::WriteLn(" 0) none ");
  rt::WriteLn(" 1) Soundblaster 1.0/1.5                   .....  8 bit mono   (max 24kHz)");
  rt::WriteLn(" 2) Soundblaster 2.0/2.5/junior            .....  8 bit mono   (max 44kHz)");
  rt::WriteLn(" 3) Soundblaster Pro/Pro3.0/PRO 4.0/micro  .....  8 bit stereo (max 22kHz)");
  rt::WriteLn(" 4) Soundblaster 16/16 ASP                 ..... 16 bit stereo (max 45kHz)");
  // The type's key is never echoed.
  static constexpr uint8_t kTypeOfKey[] = {kCardTypeNone, kCardTypeSb1, kCardTypeSb2, kCardTypeSbPro2, kCardTypeSb16};
  char typeKey = ReadOneOf("01234");
  if (typeKey == '0') return false;
  SoundSetup.CardType = kTypeOfKey[typeKey - '0'];

  rt::WriteLn();
  rt::WriteLn(" Soundblaster baseport 2X0h ?");
  rt::Write(" X = ");
  char portKey = ReadOneOf("0123456789");
  rt::Write(std::string_view(&portKey, 1));
  rt::WriteLn();
  SoundSetup.BasePort = uint16_t(0x200 + 0x10 * (portKey - '0'));

  SoundSetup.Dma8 = AskDigit(" 8 bit DMA channel (0,1,3) ? ", "013");
  if (SoundSetup.CardType == kCardTypeSb16) SoundSetup.Dma16 = AskDigit(" 16 bit DMA (5,6,7) ? ", "567");
  SoundSetup.Irq = AskDigit(" IRQ (2,5,7) ? ", "257");
  SetCardConfig(SoundSetup.CardType, SoundSetup.Dma8, SoundSetup.Dma16, SoundSetup.Irq, SoundSetup.BasePort);
  return true;
}

}  // namespace blaster
