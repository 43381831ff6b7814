// The one megabyte of memory, the page frame's windows onto expanded memory,
// and the bus time that display-memory writes cost.
#include "pc/memory.h"

#include <algorithm>
#include <array>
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

constexpr uint32_t kFrameBytes = kFrameWindowBytes * kFrameWindows;

// What each window of the page frame shows: a mapped page where the
// expanded-memory manager keeps it, or the memory's own bytes. A map is a
// change of one pointer; every access inside the frame goes through here.
std::array<uint8_t*, kFrameWindows> frameWindows{};

uint8_t* OwnWindow(int window) { return memory.data() + kFrameFirst + uint32_t(window) * kFrameWindowBytes; }

uint8_t* HostByte(uint32_t linear) {
  const uint32_t inFrame = linear - kFrameFirst;
  if (inFrame < kFrameBytes) return frameWindows[inFrame / kFrameWindowBytes] + inFrame % kFrameWindowBytes;
  return memory.data() + linear;
}

// Calls `run(host pointer, bytes done before it, bytes in it)` for each
// contiguous piece of [linear, linear + count), in address order.
template <typename Run>
void ForEachRun(uint32_t linear, uint32_t count, Run run) {
  for (uint32_t done = 0; done < count;) {
    const uint32_t piece = std::min(count - done, ContiguousBytes(linear + done));
    run(HostByte(linear + done), done, piece);
    done += piece;
  }
}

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

void ResetMemory() {
  std::memset(memory.data(), 0, memory.size());
  for (int w = 0; w < kFrameWindows; ++w) frameWindows[w] = OwnWindow(w);
}

void ShowInFrameWindow(int window, uint8_t* page) { frameWindows[window] = page != nullptr ? page : OwnWindow(window); }

uint8_t* OwnFrameWindowBytes(int window) { return OwnWindow(window); }

uint8_t* Ptr(FarPtr p) { return HostByte(p.Linear()); }

uint8_t* Linear(uint32_t address) {
  CheckRange(address, 1);
  return HostByte(address);
}

uint32_t ContiguousBytes(uint32_t linear) {
  if (linear < kFrameFirst) return kFrameFirst - linear;
  if (linear < kFrameFirst + kFrameBytes) return kFrameWindowBytes - (linear - kFrameFirst) % kFrameWindowBytes;
  return linear < kMemoryBytes ? kMemoryBytes - linear : 0;
}

void CopyFromMemory(uint32_t from, std::span<uint8_t> bytes) {
  CheckRange(from, uint32_t(bytes.size()));
  ForEachRun(from, uint32_t(bytes.size()),
             [&](const uint8_t* p, uint32_t done, uint32_t n) { std::memcpy(bytes.data() + done, p, n); });
}

void CopyToMemory(uint32_t to, std::span<const uint8_t> bytes) {
  CheckRange(to, uint32_t(bytes.size()));
  ForEachRun(to, uint32_t(bytes.size()),
             [&](uint8_t* p, uint32_t done, uint32_t n) { std::memcpy(p, bytes.data() + done, n); });
}

// A word or double word below the frame is read and written in place; one
// that may run from a frame window into the next goes piece by piece.
template <size_t kBytes>
void Load(uint16_t segment, uint16_t offset, uint8_t (&bytes)[kBytes]) {
  const uint32_t linear = Far(segment, offset).Linear();
  if (linear + kBytes <= kFrameFirst) {
    std::memcpy(bytes, memory.data() + linear, kBytes);
  } else {
    CopyFromMemory(linear, bytes);
  }
}

template <size_t kBytes>
void Store(uint16_t segment, uint16_t offset, const uint8_t (&bytes)[kBytes]) {
  const uint32_t linear = Far(segment, offset).Linear();
  if (linear + kBytes <= kFrameFirst) {
    std::memcpy(memory.data() + linear, bytes, kBytes);
  } else {
    CopyToMemory(linear, bytes);
  }
}

uint8_t PeekB(uint16_t segment, uint16_t offset) { return *Ptr(segment, offset); }

uint16_t PeekW(uint16_t segment, uint16_t offset) {
  uint8_t p[2];
  Load(segment, offset, p);
  return uint16_t(p[0] | (p[1] << 8));
}

uint32_t PeekD(uint16_t segment, uint16_t offset) {
  uint8_t p[4];
  Load(segment, offset, p);
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PokeB(uint16_t segment, uint16_t offset, uint8_t value) { *Ptr(segment, offset) = value; }

void PokeW(uint16_t segment, uint16_t offset, uint16_t value) {
  const uint8_t p[2] = {uint8_t(value), uint8_t(value >> 8)};
  Store(segment, offset, p);
}

void PokeD(uint16_t segment, uint16_t offset, uint32_t value) {
  const uint8_t p[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  Store(segment, offset, p);
}

void MoveBytes(FarPtr destination, FarPtr source, uint32_t count) {
  uint32_t to = destination.Linear();
  uint32_t from = source.Linear();
  CheckRange(to, count);
  CheckRange(from, count);
  // Piece by piece where both sides are contiguous, in address order, so
  // that each piece reads what the earlier ones wrote, as the byte-by-byte
  // string move does.
  for (uint32_t done = 0; done < count;) {
    const uint32_t piece = std::min({count - done, ContiguousBytes(to + done), ContiguousBytes(from + done)});
    uint8_t* d = HostByte(to + done);
    const uint8_t* s = HostByte(from + done);
    if (d > s && d < s + piece) {
      // A forward string move over an overlap repeats the leading bytes, as
      // the processor's does; memmove would not.
      for (uint32_t i = 0; i < piece; ++i) d[i] = s[i];
    } else {
      std::memmove(d, s, piece);
    }
    done += piece;
  }
  NoteProgress();
  ChargeDisplayWrites(to, count);
}

void FillBytes(FarPtr destination, uint8_t value, uint32_t count) {
  uint32_t to = destination.Linear();
  CheckRange(to, count);
  ForEachRun(to, count, [&](uint8_t* p, uint32_t, uint32_t n) { std::memset(p, value, n); });
  NoteProgress();
  ChargeDisplayWrites(to, count);
}

}  // namespace pc
