// The volume and output tables, built at every playback start.
#include "player/internal/mix_tables.h"

#include <algorithm>
#include <cstring>

#include "player/internal/module.h"

namespace player {
namespace {

constexpr int kClipLimit = 16256;   // 127 x 128: the widest d that still fits a byte

// A master volume of 0 (or 80h, the stereo bit alone) would make every module
// silent; it plays as the tracker's smallest usual master volume instead.
constexpr uint8_t kAmplificationForZero = 16;

}  // namespace

int16_t VolumeEntry(int volume, uint8_t sampleByte, bool signedSamples) {
  const int s = signedSamples ? int(int8_t(sampleByte)) : int(sampleByte) - 128;
  const int product = volume * s;
  // floor division: an arithmetic shift rounds toward minus infinity.
  return int16_t(product >> 6);
}

uint8_t OutputEntry(int word, uint8_t amplification) {
  const int d = amplification * (word - kSilentSum);
  if (d < -kClipLimit) return 0;
  if (d > kClipLimit) return 255;
  return uint8_t((d + kClipLimit) / 128);   // d + kClipLimit >= 0: division floors
}

void BuildVolumeTable() {
  uint8_t* table = pc::Ptr(VolumeTable);
  const bool signedSamples = ModuleInfo.SignedSamples;
  for (int v = 0; v < kVolumeRows; ++v) {
    for (int b = 0; b < 256; ++b) {
      const int16_t entry = VolumeEntry(v, uint8_t(b), signedSamples);
      std::memcpy(table + v * kVolumeRowBytes + b * 2, &entry, 2);
    }
  }
}

void BuildOutputTable(bool sixteenBit) {
  if (sixteenBit) return;
  uint8_t amplification = std::min(ModuleInfo.Amplification, kMaxAmplification);
  if (amplification == 0) amplification = kAmplificationForZero;
  for (int i = 0; i < kOutputTableEntries; ++i) OutputTable[i] = OutputEntry(i, amplification);
}

}  // namespace player
