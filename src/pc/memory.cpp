// The one megabyte of memory, and the bus time that display-memory writes cost.
#include "pc/memory.h"

#include <cstring>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/cpu.h"
#include "pc/internal/device.h"
#include "pc/machine.h"

namespace pc {
namespace {

std::vector<uint8_t> memory(kMemoryBytes);   // the whole address space, zero at boot

constexpr uint32_t kDisplayFirst = 0xA0000;  // A000:0000
constexpr uint32_t kDisplayEnd = 0xC0000;    // one past B000:FFFF

void CheckRange(uint32_t address, uint32_t count) {
  if (address > kMemoryBytes || count > kMemoryBytes - address) {
    EndProgram(kCrashExitCode, "memory access at linear address " + std::to_string(address) +
                                   " (" + std::to_string(count) + " bytes) lies beyond 1 MB");
  }
}

// Writes into display memory cross the slow bus: charge them in headless
// pacing. A long string move is interruptible on the real processor, so the
// program's own moves spend their time through interrupt points: the timer
// interrupts that fall within it are delivered one by one instead of
// collapsing into one pending request.
void ChargeDisplayWrites(uint32_t address, uint32_t count) {
  uint32_t first = address > kDisplayFirst ? address : kDisplayFirst;
  uint32_t end = address + count < kDisplayEnd ? address + count : kDisplayEnd;
  if (first >= end || CurrentPacing() != Pacing::Headless) return;
  const Time cost = Time(end - first) * kDisplayByteCost;
  if (HardwareInterruptDepth() == 0) {
    Delay(cost);
  } else {
    SpendTime(cost);
  }
}

}  // namespace

void ResetMemory() { std::memset(memory.data(), 0, memory.size()); }

uint8_t* Ptr(FarPtr p) { return memory.data() + p.Linear(); }

uint8_t* Linear(uint32_t address) {
  CheckRange(address, 1);
  return memory.data() + address;
}

uint8_t PeekB(uint16_t segment, uint16_t offset) { return *Ptr(segment, offset); }

uint16_t PeekW(uint16_t segment, uint16_t offset) {
  const uint8_t* p = Ptr(segment, offset);
  return uint16_t(p[0] | (p[1] << 8));
}

uint32_t PeekD(uint16_t segment, uint16_t offset) {
  const uint8_t* p = Ptr(segment, offset);
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PokeB(uint16_t segment, uint16_t offset, uint8_t value) { *Ptr(segment, offset) = value; }

void PokeW(uint16_t segment, uint16_t offset, uint16_t value) {
  uint8_t* p = Ptr(segment, offset);
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
}

void PokeD(uint16_t segment, uint16_t offset, uint32_t value) {
  uint8_t* p = Ptr(segment, offset);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

void MoveBytes(FarPtr destination, FarPtr source, uint32_t count) {
  uint32_t to = destination.Linear();
  uint32_t from = source.Linear();
  CheckRange(to, count);
  CheckRange(from, count);
  uint8_t* d = memory.data() + to;
  const uint8_t* s = memory.data() + from;
  if (to > from && to < from + count) {
    // A forward string move over an overlap repeats the leading bytes, as the
    // processor's does; memmove would not.
    for (uint32_t i = 0; i < count; ++i) d[i] = s[i];
  } else {
    std::memmove(d, s, count);
  }
  NoteProgress();
  ChargeDisplayWrites(to, count);
}

void FillBytes(FarPtr destination, uint8_t value, uint32_t count) {
  uint32_t to = destination.Linear();
  CheckRange(to, count);
  std::memset(memory.data() + to, value, count);
  NoteProgress();
  ChargeDisplayWrites(to, count);
}

}  // namespace pc
