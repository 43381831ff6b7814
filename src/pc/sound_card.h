// The sound card of the virtual PC: which one is fitted and where.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

enum class SoundCardType {
  None,    // no card: its ports read as the empty bus
  Sb1,     // 8-bit mono, DSP 1.05, no mixer chip
  Sb2,     // 8-bit mono, DSP 2.01, no mixer chip
  SbPro,   // 8-bit stereo through its mixer chip, DSP 3.02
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
// The card's T number of the BLASTER variable: 1, 3, 4 or 6 (0 for none).
int BlasterTypeNumber(SoundCardType type);
// What the BLASTER variable says about the card ("A220 I7 D1 H5 T6"; the H
// field only for the 16-series card); empty for no card.
std::string BlasterFor(const SoundCardConfig& card);

}  // namespace pc
