// Allocation of the output blocks.
#include "player/internal/output_buffers.h"

#include "player/internal/control.h"
#include "player/internal/dos_memory.h"
#include "player/internal/mix_tables.h"
#include "player/internal/ring_geometry.h"
#include "player/player.h"

namespace player {

// A DMA transfer cannot cross a 64K boundary of physical memory. When the buffer would reach one
// from the block's start, it begins kDmaBufferBytes further up, past the boundary, so the block
// must have room for two buffers.
pc::FarPtr DmaBufferIn(pc::FarPtr block) {
  constexpr uint32_t kPage = 0x10000;
  if (block.Linear() % kPage + kDmaBufferBytes < kPage) return block;
  return pc::Far(uint16_t(block.segment + kDmaBufferBytes / 16), block.offset);
}

bool AllocateOutputBuffers() {
  if (!Cpu386) {
    PlaybackError = kNeed386;
    return false;
  }
  // Existing blocks count as success and keep their contents: the clearing below is not repeated.
  if (OutputBuffersAllocated) {
    PlaybackError = kAlreadySetUp;
    return true;
  }
  if (!DosAlloc(VolumeTable, kVolumeTableBytes)) {
    PlaybackError = kNotEnoughMemory;
    return false;
  }
  if (!DosAlloc(DmaBlock, kDmaBlockBytes)) {
    DosFree(VolumeTable);   // nothing else would ever give it back
    PlaybackError = kNotEnoughMemory;
    return false;
  }
  DmaBuffer = DmaBufferIn(DmaBlock);
  if (!DosAlloc(MixAccumulator, kMixAccumulatorBytes)) {
    DosFree(DmaBlock);
    DosFree(VolumeTable);
    // DmaBuffer points into DmaBlock, so it must not outlive that block.
    DmaBuffer = {};
    PlaybackError = kNotEnoughMemory;
    return false;
  }
  OutputBuffersAllocated = true;
  pc::FillBytes(DmaBuffer, 0, kDmaBufferBytes);
  pc::FillBytes(MixAccumulator, 0, kMixAccumulatorBytes);
  pc::FillBytes(VolumeTable, 0, kVolumeTableBytes);
  return true;
}

}  // namespace player
