// The three DOS blocks of the output: the VolumeTable (mix_tables.h), the
// block that holds the DMA buffer, and the mixing accumulator.
#pragma once
#include <cstdint>

#include "pc/memory.h"

namespace player {

constexpr uint32_t kDmaBlockBytes = 64414;           // two DMA buffers' room, less what DOS rounds up
constexpr uint32_t kMixAccumulatorBytes = 32192;     // one block of words at most

inline pc::FarPtr DmaBlock{};                 // the DOS block the DMA buffer lies in; 0:0 when none
inline pc::FarPtr DmaBuffer{};                // kDmaBufferBytes inside DmaBlock, within one 64 KB page
inline pc::FarPtr MixAccumulator{};           // DOS block of 16-bit sums, one per output byte of a block

// Where the DMA buffer goes in a DMA block: its start when the buffer's bytes
// from there stay inside one 64 KB physical page, else 2012 paragraphs on.
pc::FarPtr DmaBufferIn(pc::FarPtr block);

}  // namespace player
