// Blocks of conventional memory from DOS (int 21h, 48h and 49h), where the
// player keeps its tables, patterns and samples.
#pragma once
#include <cstdint>

#include "pc/memory.h"

namespace player {

// Asks DOS for (size + 15) div 16 paragraphs. On success the block becomes
// segment:0 and the result is true; on failure the block is left as it was.
bool DosAlloc(pc::FarPtr& block, uint32_t size);
// Gives the block's segment back to DOS and sets the block to 0:0.
void DosFree(pc::FarPtr& block);
// The same for a block known only by its segment.
void DosFreeSegment(uint16_t segment);

}  // namespace player
