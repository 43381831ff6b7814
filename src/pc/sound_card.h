// The sound card of the virtual PC: which one is fitted and where.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

// The card types as the T field of the BLASTER variable numbers them, which
// is how a driver keeps the card it found.
constexpr uint8_t kCardTypeNone = 0;
constexpr uint8_t kCardTypeSb1 = 1;        // 1.0/1.5: DSP 1.xx, mono, no mixer chip
constexpr uint8_t kCardTypeSbPro = 2;      // the first Pro: DSP 3.xx, stereo through the mixer chip
constexpr uint8_t kCardTypeSb2 = 3;        // 2.0/2.5: DSP 2.xx, mono, no mixer chip
constexpr uint8_t kCardTypeSbPro2 = 4;     // the later Pro family, as the first
constexpr uint8_t kCardTypeSbProMca = 5;   // the Pro for the MCA bus, as the first
constexpr uint8_t kCardTypeSb16 = 6;       // the 16-series: DSP 4.xx, 16-bit stereo by the mode byte

enum class SoundCardType {
  None,    // no card: its ports read as the empty bus
  Sb1,     // 8-bit mono, DSP 1.05, no mixer chip
  Sb2,     // 8-bit mono, DSP 2.01, no mixer chip
  SbPro,   // 8-bit stereo through its mixer chip, DSP 3.02 (a kCardTypeSbPro2)
  Sb16,    // 8- and 16-bit stereo by the mode byte, DSP 4.05
};

struct SoundCardConfig {
  SoundCardType type = SoundCardType::Sb16;
  uint16_t port = 0x220;   // base port, 2X0h
  uint8_t irq = 7;         // interrupt line
  uint8_t dma8 = 1;        // 8-bit DMA channel, 0..3
  uint8_t dma16 = 5;       // 16-bit DMA channel, 5..7 (the 16-series card only)
};

// The DSP version the card answers with: major in the high byte (0 for none).
uint16_t DspVersion(SoundCardType type);
// The card's T number of the BLASTER variable (kCardTypeNone for none).
uint8_t BlasterTypeNumber(SoundCardType type);
// What the BLASTER variable says about the card ("A220 I7 D1 H5 T6"; the H
// field only for the 16-series card); empty for no card.
std::string BlasterFor(const SoundCardConfig& card);

}  // namespace pc
