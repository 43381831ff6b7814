// The run-time's heap: paragraphs of the program's block from kHeapSegment up,
// handed out from the lowest free span that fits or from the top, with Mark and
// Release working on the top. Every block is seg:0000 of its own paragraphs.
#include <algorithm>
#include <vector>

#include "pc/dos_layout.h"
#include "pc/machine.h"
#include "rt/runtime.h"
#include "rt/runtime_parts.h"

namespace rt {

namespace {

using pc::dos::kHeapParagraphs;
using pc::dos::kHeapSegment;

constexpr int kHeapOverflow = 203;
constexpr int kInvalidPointer = 204;

// Paragraphs counted from kHeapSegment.
struct Span {
  uint32_t start = 0;
  uint32_t count = 0;
  uint32_t end() const { return start + count; }
};

uint32_t heapTop = 0;              // first paragraph never handed out, or handed back whole
std::vector<Span> freeSpans;       // freed spans below heapTop, by address, none adjacent

uint32_t BlockParagraphs(uint32_t size) {
  if (size > kHeapLimit) RunError(kHeapOverflow);
  return std::max<uint32_t>(1, (size + 15) / 16);
}

// The free span just below the top joins it, so that the top stays the heap's
// one open end.
void LowerTop() {
  if (!freeSpans.empty() && freeSpans.back().end() == heapTop) {
    heapTop = freeSpans.back().start;
    freeSpans.pop_back();
  }
}

uint32_t IndexOf(FarPtr block) {
  if (block.offset != 0 || block.segment < kHeapSegment) RunError(kInvalidPointer);
  return uint32_t(block.segment - kHeapSegment);
}

// A fresh machine: the heap empty.
void ResetHeap() {
  heapTop = 0;
  freeSpans.clear();
}

[[maybe_unused]] const bool resetHeapAtBoot = pc::AddBootReset(ResetHeap);

}  // namespace

FarPtr GetMem(uint32_t size) {
  const uint32_t count = BlockParagraphs(size);
  for (auto span = freeSpans.begin(); span != freeSpans.end(); ++span) {
    if (span->count < count) continue;
    const uint32_t start = span->start;
    span->start += count;
    span->count -= count;
    if (span->count == 0) freeSpans.erase(span);
    return pc::Far(uint16_t(kHeapSegment + start), 0);
  }
  if (heapTop + count > kHeapParagraphs) RunError(kHeapOverflow);
  const uint32_t start = heapTop;
  heapTop += count;
  return pc::Far(uint16_t(kHeapSegment + start), 0);
}

void FreeMem(FarPtr block, uint32_t size) {
  const Span freed{IndexOf(block), BlockParagraphs(size)};
  if (freed.end() > heapTop) RunError(kInvalidPointer);
  auto next = std::lower_bound(freeSpans.begin(), freeSpans.end(), freed.start,
                               [](const Span& span, uint32_t start) { return span.start < start; });
  // Giving back memory that is already free would hand it out twice.
  if (next != freeSpans.end() && next->start < freed.end()) RunError(kInvalidPointer);
  if (next != freeSpans.begin() && std::prev(next)->end() > freed.start) RunError(kInvalidPointer);

  next = freeSpans.insert(next, freed);
  if (std::next(next) != freeSpans.end() && next->end() == std::next(next)->start) {
    next->count += std::next(next)->count;
    freeSpans.erase(std::next(next));
  }
  if (next != freeSpans.begin() && std::prev(next)->end() == next->start) {
    std::prev(next)->count += next->count;
    freeSpans.erase(next);
  }
  LowerTop();
}

FarPtr Mark() { return pc::Far(uint16_t(kHeapSegment + heapTop), 0); }

void Release(FarPtr mark) {
  const uint32_t index = IndexOf(mark);
  if (index > kHeapParagraphs) RunError(kInvalidPointer);
  if (index >= heapTop) return;
  heapTop = index;
  while (!freeSpans.empty() && freeSpans.back().start >= heapTop) freeSpans.pop_back();
  if (!freeSpans.empty() && freeSpans.back().end() > heapTop)
    freeSpans.back().count = heapTop - freeSpans.back().start;
  LowerTop();
}

uint32_t MemAvail() {
  uint32_t paragraphs = kHeapParagraphs - heapTop;
  for (const Span& span : freeSpans) paragraphs += span.count;
  return paragraphs * 16;
}

uint32_t MaxAvail() {
  uint32_t largest = kHeapParagraphs - heapTop;
  for (const Span& span : freeSpans) largest = std::max(largest, span.count);
  return largest * 16;
}

}  // namespace rt
