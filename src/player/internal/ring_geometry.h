// The output ring's shape: how many blocks of how many bytes the DMA buffer
// is cut into, sized for about BlocksPerSecond interrupts a second.
#pragma once
#include <array>
#include <cstdint>

namespace player {

constexpr uint16_t kDmaBufferBytes = 32192;  // the DMA area, and the accumulator's size
constexpr int kMaxBlockCount = 128;          // the most blocks a ring of 8-bit indices is given

inline uint16_t BlockBytes = 0;              // output bytes of one block (twice that in the buffer at half rate)
inline uint8_t BlockCount = 0;               // blocks in the ring, a power of two
inline std::array<uint16_t, kMaxBlockCount> BlockOffsets{};   // byte offset of block k: k x BlockBytes

struct RingShape {
  uint16_t blockBytes;
  uint8_t blockCount;
  friend bool operator==(const RingShape&, const RingShape&) = default;
};

// The shape for a mixing rate: blocks of one 70th of a second's frames
// (rounded as the timer grid rounds the rate) plus one, as many as fit the
// buffer, halved once more at half rate, where every block is twice as long
// in the buffer.
RingShape RingShapeFor(uint16_t mixRate, bool stereo, uint8_t blocksPerSecond, bool halfRate);
// Sets BlockBytes, BlockCount and BlockOffsets.
void SetRingGeometry(uint16_t mixRate, bool stereo, uint8_t blocksPerSecond, bool halfRate);

}  // namespace player
