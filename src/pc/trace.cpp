// The trace's sink and the building of its events.
#include "pc/trace.h"

namespace pc {

void SetTraceSink(TraceSink* sink) { trace_internal::sink = sink; }
TraceSink* CurrentTraceSink() { return trace_internal::sink; }

namespace trace_internal {

void Emit(TraceKind kind, uint16_t where, uint32_t value, uint16_t bx, uint16_t cx, uint16_t dx) {
  TraceSink* target = sink;
  if (target == nullptr) return;
  target->Record(TraceEvent{Now(), kind, where, value, bx, cx, dx});
}

}  // namespace trace_internal
}  // namespace pc
