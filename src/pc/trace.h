// The machine's trace: its talk with the hardware as a bus analyser would log
// it. Port accesses, software interrupts, hardware interrupts delivered, ends
// of interrupt and DMA blocks go to one sink, in virtual-time order, on the
// program's thread. With no sink every hook is a single test of a pointer.
#pragma once
#include <cstdint>

#include "pc/clock.h"

namespace pc {

enum class TraceKind : uint8_t {
  In,    // a port read: the port, the byte read
  Out,   // a port write: the port, the byte written
  Int,   // a software interrupt: the vector, AX (and BX, CX, DX) on entry
  Irq,   // a hardware interrupt delivered: the vector, the line (0..15)
  Eoi,   // an end-of-interrupt command: the controller's command port, the line it ended
  Dma,   // a DMA block transferred: the channel, the byte count
};

// An end of interrupt that found no line in service.
constexpr uint32_t kNoLine = 0xFFFFFFFF;

struct TraceEvent {
  Time time = 0;
  TraceKind kind = TraceKind::In;
  uint16_t where = 0;   // the port, the vector or the DMA channel
  uint32_t value = 0;   // the byte, AX, the line or the byte count
  uint16_t bx = 0, cx = 0, dx = 0;   // the rest of the registers of an Int
  friend bool operator==(const TraceEvent&, const TraceEvent&) = default;
};

// Gets every event while it is the machine's sink. It must not call back into
// the machine: the program sees the same run with and without a trace.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void Record(const TraceEvent& event) = 0;
};

// nullptr stops the trace. Boot starts every machine without one.
void SetTraceSink(TraceSink* sink);
TraceSink* CurrentTraceSink();

namespace trace_internal {
inline TraceSink* sink = nullptr;   // the machine's sink, or nullptr
void Emit(TraceKind kind, uint16_t where, uint32_t value, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);
}  // namespace trace_internal

// The hooks. Cheap without a sink; the event is only built with one.
inline void Trace(TraceKind kind, uint16_t where, uint32_t value) {
  if (trace_internal::sink != nullptr) [[unlikely]] trace_internal::Emit(kind, where, value);
}
inline void TraceInt(uint8_t vector, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  if (trace_internal::sink != nullptr) [[unlikely]] trace_internal::Emit(TraceKind::Int, vector, ax, bx, cx, dx);
}

}  // namespace pc
