// The capabilities each card type is given.
#include <array>

#include "blaster/detection.h"
#include "blaster/sound_setup.h"

namespace blaster {
namespace {

struct Capabilities {
  // Whether the type can play stereo or 16-bit samples at all; what is really played is chosen
  // later in StereoOutput and SixteenBitOutput.
  bool stereo;
  bool sixteenBit;
  uint16_t maxMonoRate;     // Hz
  uint16_t maxStereoRate;   // Hz; 0 = none
};

// By CardType.
constexpr std::array<Capabilities, 7> kTypeCapabilities = {{
    {false, false, 0, 0},             // kCardTypeNone
    {false, false, 22050, 0},         // kCardTypeSb1
    {true, false, 44100, 22050},      // kCardTypeSbPro
    {false, false, 44100, 0},         // kCardTypeSb2
    {true, false, 44100, 22050},      // kCardTypeSbPro2
    {true, false, 44100, 22050},      // kCardTypeSbProMca
    {true, true, 45454, 45454},       // kCardTypeSb16
}};
// The card type is the index into the table, so a new type needs its row at the matching position,
// not just anywhere.
static_assert(kTypeCapabilities.size() == kCardTypeSb16 + 1);

}  // namespace

void SetCardConfig(uint8_t type, uint8_t dma8, uint8_t dma16, uint8_t irq, uint16_t port) {
  // With both flags set, LocateDsp and LocateDmaIrq return at once and keep the values stored here
  // instead of probing.
  SoundSetup.DspFound = true;
  SoundSetup.DmaIrqFound = true;
  SoundSetup.StereoOutput = false;
  SoundSetup.SixteenBitOutput = false;
  // A type past the table gets row 0, with no capabilities and rates of 0, while CardType below
  // still keeps the number as given.
  const Capabilities& c = kTypeCapabilities[type < kTypeCapabilities.size() ? type : 0];
  SoundSetup.StereoCapable = c.stereo;
  SoundSetup.SixteenBitCapable = c.sixteenBit;
  SoundSetup.Irq = irq;
  SoundSetup.BasePort = port;
  SoundSetup.Dma8 = dma8;
  SoundSetup.Dma16 = dma16;
  SoundSetup.CardType = type;
  SoundSetup.MaxMonoRate = c.maxMonoRate;
  SoundSetup.MaxStereoRate = c.maxStereoRate;
}

std::string HexWord(uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  // Takes the digits from the top: for 0220h the shifts 12, 8, 4 and 0 give 0, 2, 2 and 0.
  for (int i = 0; i < 4; ++i) text[size_t(i)] = kDigits[(value >> (12 - 4 * i)) & 0x0F];
  return text;
}

}  // namespace blaster
