// DOS memory blocks through int 21h.
#include "player/internal/dos_memory.h"

#include "pc/cpu.h"

namespace player {

bool DosAlloc(pc::FarPtr& block, uint32_t size) {
  // Rounds up to whole 16-byte paragraphs: 17 bytes ask for 2.
  uint32_t paragraphs = (size + 15) / 16;
  // BX holds 16 bits, so a larger count would be truncated and reserve too little.
  if (paragraphs > 0xFFFF) return false;
  pc::Regs r;
  r.ax = 0x4800;
  r.bx = uint16_t(paragraphs);
  pc::Int(0x21, r);
  if (r.carry()) return false;
  block = pc::Far(r.ax, 0);
  return true;
}

void DosFreeSegment(uint16_t segment) {
  pc::Regs r;
  r.ax = 0x4900;
  r.es = segment;
  pc::Int(0x21, r);
}

void DosFree(pc::FarPtr& block) {
  DosFreeSegment(block.segment);
  // Without this the caller's pointer would still name the freed block.
  block = {};
}

}  // namespace player
