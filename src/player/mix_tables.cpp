// The volume and output tables, built at every playback start.
#include "player/internal/mix_tables.h"

#include <algorithm>
#include <cstring>

#include "player/internal/convert_block.h"
#include "player/internal/module.h"

namespace player {
namespace {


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
  // Words 0..4095 select their own entry, 4096..7FFFh the last, the
  // negative ones (8000h..FFFFh) the first.
  std::copy(OutputTable.begin(), OutputTable.end(), OutputByWord.begin());
  std::fill(OutputByWord.begin() + kOutputTableEntries, OutputByWord.begin() + 0x8000, OutputTable.back());
  std::fill(OutputByWord.begin() + 0x8000, OutputByWord.end(), OutputTable.front());
  OutputAmplification = amplification;
}

}  // namespace player
