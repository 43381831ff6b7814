// The ring geometry.
#include "player/internal/ring_geometry.h"

namespace player {

RingShape RingShapeFor(uint16_t mixRate, bool stereo, uint8_t blocksPerSecond, bool halfRate) {
  // The card plays on the grid of 1,000,000 / q Hz; a block is one
  // blocksPerSecond'th of that rate's frames, plus one.
  const uint32_t q = 1000000u / (mixRate == 0 ? 1u : mixRate);
  const double realRate = 1000000.0 / double(q);
  const auto framesPerBlock = uint32_t(realRate / blocksPerSecond) + 1;
  const uint32_t blockBytes = framesPerBlock * (stereo ? 2 : 1);
  const uint32_t fits = kDmaBufferBytes / blockBytes;
  // The largest power of two strictly below `fits`, at most kMaxBlockCount.
  uint32_t count = 1;
  while (count * 2 < fits && count * 2 <= kMaxBlockCount) count *= 2;
  if (halfRate && count > 1) count /= 2;
  return RingShape{uint16_t(blockBytes), uint8_t(count)};
}

void SetRingGeometry(uint16_t mixRate, bool stereo, uint8_t blocksPerSecond, bool halfRate) {
  const RingShape shape = RingShapeFor(mixRate, stereo, blocksPerSecond, halfRate);
  BlockBytes = shape.blockBytes;
  BlockCount = shape.blockCount;
  BlockOffsets.fill(0);
  for (int k = 0; k < BlockCount; ++k) BlockOffsets[k] = uint16_t(k * BlockBytes);
}

}  // namespace player
