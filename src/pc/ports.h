// Port I/O of the virtual PC: devices claim ports, the program reads and writes them.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "pc/clock.h"

namespace pc {

using PortReader = std::function<uint8_t(uint16_t port)>;
using PortWriter = std::function<void(uint16_t port, uint8_t value)>;

// A device claims a port (either handler may be empty). An unclaimed port, or a
// claimed one without a reader, reads FFh; writes to it are dropped.
void ClaimPort(uint16_t port, PortReader reader, PortWriter writer);
void ClaimPorts(uint16_t first, uint16_t count, PortReader reader, PortWriter writer);
void ReleasePort(uint16_t port);

// Every access is an interrupt point (see cpu.h) and, in headless pacing,
// costs kPortAccessCost of virtual time.
uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);
// 16-bit accesses: the low byte at port, the high byte at port + 1.
uint16_t InW(uint16_t port);
void OutW(uint16_t port, uint16_t value);

// The port accesses of the machine's trace (pc/trace.h), kept in memory for
// tests: while on, it is the trace's sink.
struct PortAccess {
  Time time;
  uint16_t port;
  uint8_t value;
  bool write;
  friend bool operator==(const PortAccess&, const PortAccess&) = default;
};
void TracePorts(bool on);
const std::vector<PortAccess>& PortTrace();
void ClearPortTrace();

}  // namespace pc
