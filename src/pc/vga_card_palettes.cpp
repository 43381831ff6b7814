// The DAC colours the BIOS loads with a mode set.
#include <array>

#include "pc/internal/vga_card_bios.h"
#include "pc/vga_card.h"

namespace pc {
namespace {

// EGA colour number bits: 0 blue, 1 green, 2 red at two thirds, 3 blue,
// 4 green, 5 red at one third.
void EgaColour(int number, uint8_t* rgb) {
  auto level = [number](int high, int low) {
    return uint8_t(((number >> high) & 1) * 42 + ((number >> low) & 1) * 21);
  };
  rgb[0] = level(2, 5);
  rgb[1] = level(1, 4);
  rgb[2] = level(0, 3);
}

// The hue ramps of the 256-colour set: for three brightnesses and three
// saturations, 24 hues from blue through red, yellow, green and cyan back to
// blue, each component stepping through five levels.
constexpr uint8_t kRampLevels[9][5] = {
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};
constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

void HueRamp(const uint8_t (&levels)[5], uint8_t* out) {
  // Starting at blue, each of six phases moves one component a step at a time:
  // red up, blue down, green up, red down, blue up, green down.
  int rgb[3] = {0, 0, 4};
  constexpr int kComponent[6] = {0, 2, 1, 0, 2, 1};
  constexpr int kDirection[6] = {+1, -1, +1, -1, +1, -1};
  int hue = 0;
  for (int phase = 0; phase < 6; ++phase) {
    for (int step = 0; step < 4; ++step, ++hue) {
      for (int c = 0; c < 3; ++c) out[3 * hue + c] = levels[rgb[c]];
      rgb[kComponent[phase]] += kDirection[phase];
    }
  }
}

}  // namespace

std::array<uint8_t, 768> DefaultTextDac() {
  std::array<uint8_t, 768> dac{};
  for (int i = 0; i < 64; ++i) EgaColour(i, &dac[3 * i]);
  return dac;
}

std::array<uint8_t, 768> DefaultGraphicsDac() {
  std::array<uint8_t, 768> dac{};
  for (int i = 0; i < 16; ++i) EgaColour(kTextColourDacIndex[i], &dac[3 * i]);
  for (int i = 0; i < 16; ++i) dac[3 * (16 + i)] = dac[3 * (16 + i) + 1] = dac[3 * (16 + i) + 2] = kGreys[i];
  for (int ramp = 0; ramp < 9; ++ramp) HueRamp(kRampLevels[ramp], &dac[3 * (32 + 24 * ramp)]);
  return dac;   // 248..255 stay black
}

}  // namespace pc
