// Port I/O: the devices' claims, the program's accesses, the access trace.
#include "pc/ports.h"

#include <vector>

#include "pc/cpu.h"
#include "pc/internal/device.h"
#include "pc/trace.h"

namespace pc {
namespace {

struct Claim {
  PortReader reader;   // empty: the port reads FFh
  PortWriter writer;   // empty: writes are dropped
};

constexpr size_t kPortCount = 0x10000;
std::vector<int32_t> claimOfPort(kPortCount, -1);   // index into claims, -1 = unclaimed
std::vector<Claim> claims;                          // every claim made since Boot
std::vector<uint8_t> idleMask(kPortCount, 0xFF);    // bits of a read the idle-spin rule compares
std::vector<bool> outlastsLateEvents(kPortCount);    // a wait on the port sleeps through late events
std::vector<PortAccess> trace;                      // accesses since TracePorts(true) / ClearPortTrace

// The accesses kept for TracePorts: the machine's trace with ports only.
class PortRecorder : public TraceSink {
 public:
  void Record(const TraceEvent& event) override {
    if (event.kind == TraceKind::In || event.kind == TraceKind::Out) {
      trace.push_back(PortAccess{event.time, event.where, uint8_t(event.value), event.kind == TraceKind::Out});
    }
  }
};
PortRecorder portRecorder;                          // the sink while TracePorts is on

uint64_t ReadSignature(uint16_t port, uint8_t value) {
  return Observation(ObservationTag::PortRead, uint64_t(port) << 8 | value);
}

}  // namespace

void ResetPorts() {
  std::fill(claimOfPort.begin(), claimOfPort.end(), -1);
  claims.clear();
  std::fill(idleMask.begin(), idleMask.end(), uint8_t(0xFF));
  std::fill(outlastsLateEvents.begin(), outlastsLateEvents.end(), false);
  SetTraceSink(nullptr);
  trace.clear();
}

void ClaimPort(uint16_t port, PortReader reader, PortWriter writer) {
  claims.push_back(Claim{std::move(reader), std::move(writer)});
  claimOfPort[port] = int32_t(claims.size() - 1);
}

void ClaimPorts(uint16_t first, uint16_t count, PortReader reader, PortWriter writer) {
  if (count == 0) return;
  claims.push_back(Claim{std::move(reader), std::move(writer)});
  for (uint32_t i = 0; i < count && first + i < kPortCount; ++i) {
    claimOfPort[first + i] = int32_t(claims.size() - 1);
  }
}

void ReleasePort(uint16_t port) {
  claimOfPort[port] = -1;
  idleMask[port] = 0xFF;
  outlastsLateEvents[port] = false;
}

void SetIdleMask(uint16_t port, uint8_t mask) { idleMask[port] = mask; }

void SetWaitOutlastsLateEvents(uint16_t port) { outlastsLateEvents[port] = true; }

uint8_t In(uint16_t port) {
  SpendTime(kPortAccessCost);
  RunDueEvents();
  uint8_t value = 0xFF;
  int32_t claim = claimOfPort[port];
  if (claim >= 0 && claims[claim].reader) value = claims[claim].reader(port);
  Trace(TraceKind::In, port, value);
  // A port no device answers never changes, so a loop on it waits for
  // nothing: a driver counting its status polls there (a card that is not
  // fitted) spends bus time only, not a jump to the next event per poll.
  bool observed = InForeground() && claim >= 0;
  InterruptPoint();
  if (observed) ObserveForIdle(ReadSignature(port, uint8_t(value & idleMask[port])), outlastsLateEvents[port]);
  return value;
}

void Out(uint16_t port, uint8_t value) {
  SpendTime(kPortAccessCost);
  RunDueEvents();
  if (HardwareInterruptDepth() == 0) NoteProgress();
  // Before the device acts, so that what the write causes follows it in the trace.
  Trace(TraceKind::Out, port, value);
  int32_t claim = claimOfPort[port];
  if (claim >= 0 && claims[claim].writer) claims[claim].writer(port, value);
  InterruptPoint();
}

uint16_t InW(uint16_t port) {
  uint8_t low = In(port);
  return uint16_t(low | (In(uint16_t(port + 1)) << 8));
}

void OutW(uint16_t port, uint16_t value) {
  Out(port, uint8_t(value));
  Out(uint16_t(port + 1), uint8_t(value >> 8));
}

void TracePorts(bool on) {
  if (on) {
    SetTraceSink(&portRecorder);
  } else if (CurrentTraceSink() == &portRecorder) {
    SetTraceSink(nullptr);
  }
}
const std::vector<PortAccess>& PortTrace() { return trace; }
void ClearPortTrace() { trace.clear(); }

}  // namespace pc
