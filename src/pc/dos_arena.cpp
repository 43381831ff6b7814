// The DOS memory arena: a chain of memory control blocks in emulated memory,
// each one paragraph ('M' followed by another block, 'Z' the last; the owner's
// PSP, 0 when free; the size in paragraphs) in front of the block it describes.
#include <algorithm>
#include <cstring>
#include <optional>

#include "pc/dos_layout.h"
#include "pc/internal/dos_services.h"

namespace pc::dos {

namespace {

constexpr uint8_t kMiddle = 'M';
constexpr uint8_t kLast = 'Z';
constexpr uint16_t kFree = 0;

struct Mcb {
  uint16_t segment = 0;    // of the control block; the block itself is at segment + 1
  uint8_t kind = kLast;
  uint16_t owner = kFree;
  uint16_t size = 0;       // paragraphs of the block
  uint16_t next() const { return uint16_t(segment + 1 + size); }
};

Mcb ReadMcb(uint16_t segment) {
  return {segment, PeekB(segment, 0), PeekW(segment, 1), PeekW(segment, 3)};
}

void WriteMcb(const Mcb& mcb) {
  PokeB(mcb.segment, 0, mcb.kind);
  PokeW(mcb.segment, 1, mcb.owner);
  PokeW(mcb.segment, 3, mcb.size);
}

void WriteMcbName(uint16_t segment, const char* name) {
  uint8_t* field = Ptr(segment, 8);
  std::memset(field, 0, 8);
  std::memcpy(field, name, std::min<size_t>(std::strlen(name), 8));
}

// The next block of the chain; nothing after the last one or when the chain
// is broken (a control block overwritten, or one reaching past the arena).
std::optional<Mcb> Next(const Mcb& mcb, bool& broken) {
  if (mcb.kind == kLast) return std::nullopt;
  if (uint32_t(mcb.segment) + 1 + mcb.size >= kConventionalEnd) {
    broken = true;
    return std::nullopt;
  }
  Mcb next = ReadMcb(mcb.next());
  if (next.kind != kMiddle && next.kind != kLast) {
    broken = true;
    return std::nullopt;
  }
  return next;
}

// Walks the chain and joins every run of free blocks into one; false when the
// chain is broken.
bool JoinFreeBlocks() {
  bool broken = false;
  Mcb mcb = ReadMcb(kFirstMcbSegment);
  if (mcb.kind != kMiddle && mcb.kind != kLast) return false;
  for (;;) {
    std::optional<Mcb> next = Next(mcb, broken);
    if (!next) return !broken;
    if (mcb.owner == kFree && next->owner == kFree) {
      mcb.kind = next->kind;
      mcb.size = uint16_t(mcb.size + 1 + next->size);
      WriteMcb(mcb);
    } else {
      mcb = *next;
    }
  }
}

// The control block of the block at `segment`, if it is in the chain.
std::optional<Mcb> FindBlock(uint16_t segment, bool& broken) {
  std::optional<Mcb> mcb = ReadMcb(kFirstMcbSegment);
  for (; mcb; mcb = Next(*mcb, broken))
    if (uint16_t(mcb->segment + 1) == segment) return mcb;
  return std::nullopt;
}

// The allocated block at ES, after joining the free ones; nothing, with the
// error in r, when the chain is broken or ES names no allocated block (one
// that is free already is no block to free or resize either).
std::optional<Mcb> AllocatedBlock(Regs& r) {
  if (!JoinFreeBlocks()) {
    Fail(r, kArenaDestroyed);
    return std::nullopt;
  }
  bool broken = false;
  std::optional<Mcb> mcb = FindBlock(r.es, broken);
  if (broken) {
    Fail(r, kArenaDestroyed);
    return std::nullopt;
  }
  if (!mcb || mcb->owner == kFree) {
    Fail(r, kInvalidBlock);
    return std::nullopt;
  }
  return mcb;
}

// Cuts a block down to `size` paragraphs; the rest becomes a free block.
void Split(Mcb& mcb, uint16_t size) {
  if (mcb.size <= size) return;
  const Mcb rest{uint16_t(mcb.segment + 1 + size), mcb.kind, kFree, uint16_t(mcb.size - size - 1)};
  WriteMcb(rest);
  mcb.kind = kMiddle;
  mcb.size = size;
  WriteMcb(mcb);
}

}  // namespace

void BuildArena() {
  const Mcb environment{kFirstMcbSegment, kMiddle, kPspSegment, kEnvironmentParagraphs};
  const Mcb program{kProgramMcbSegment, kMiddle, kPspSegment, kProgramParagraphs};
  const Mcb free{kFreeMcbSegment, kLast, kFree, uint16_t(kConventionalEnd - kFreeMcbSegment - 1)};
  for (const Mcb& mcb : {environment, program, free}) {
    WriteMcb(mcb);
    WriteMcbName(mcb.segment, "");
  }
  WriteMcbName(kProgramMcbSegment, "INTRO");
}

// 48h: BX paragraphs; AX = the block's segment, or the carry with AX = 8 and
// BX = the largest block that could be had. First fit, as DOS does by default.
void AllocateMemory(Regs& r) {
  if (!JoinFreeBlocks()) return Fail(r, kArenaDestroyed);
  const uint16_t wanted = r.bx;
  uint16_t largest = 0;
  bool broken = false;
  for (std::optional<Mcb> mcb = ReadMcb(kFirstMcbSegment); mcb; mcb = Next(*mcb, broken)) {
    if (mcb->owner != kFree) continue;
    if (mcb->size >= wanted) {
      Split(*mcb, wanted);
      mcb->owner = kPspSegment;
      WriteMcb(*mcb);
      WriteMcbName(mcb->segment, "");
      r.ax = uint16_t(mcb->segment + 1);
      return Succeed(r);
    }
    largest = std::max(largest, mcb->size);
  }
  if (broken) return Fail(r, kArenaDestroyed);
  r.bx = largest;
  Fail(r, kNotEnoughMemory);
}

// 49h: ES = the block's segment.
void FreeMemory(Regs& r) {
  std::optional<Mcb> mcb = AllocatedBlock(r);
  if (!mcb) return;
  mcb->owner = kFree;
  WriteMcb(*mcb);
  if (!JoinFreeBlocks()) return Fail(r, kArenaDestroyed);
  Succeed(r);
}

// 4Ah: ES = the block's segment, BX = its new size; on failure AX = 8 and
// BX = the largest size the block could have.
void ResizeMemory(Regs& r) {
  std::optional<Mcb> mcb = AllocatedBlock(r);
  if (!mcb) return;
  const uint16_t wanted = r.bx;
  if (wanted > mcb->size) {
    bool broken = false;
    std::optional<Mcb> next = Next(*mcb, broken);
    if (broken) return Fail(r, kArenaDestroyed);
    const uint32_t reachable =
        mcb->size + (next && next->owner == kFree ? 1u + next->size : 0u);
    if (wanted > reachable) {
      r.bx = uint16_t(reachable);
      return Fail(r, kNotEnoughMemory);
    }
    mcb->kind = next->kind;
    mcb->size = uint16_t(reachable);
    WriteMcb(*mcb);
  }
  Split(*mcb, wanted);
  JoinFreeBlocks();
  Succeed(r);
}

}  // namespace pc::dos
