// Interrupts: native handlers behind far addresses, the vector table,
// software interrupts, the interrupt flag and hardware interrupt delivery.
#include "pc/cpu.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pc/internal/device.h"
#include "pc/machine.h"
#include "pc/trace.h"

namespace pc {
namespace {

struct Native {
  std::string name;        // for messages
  NativeHandler handler;
};

constexpr uint16_t kFirstNativeOffset = 0x0100;   // F000:0100 upward, 2 bytes each
constexpr uint8_t kIretOpcode = 0xCF;             // what a far address of a handler holds

// By linear address. A handler replaced by another at its address is kept
// until the next boot with none running, so that a handler may replace
// itself while it runs.
std::unordered_map<uint32_t, std::unique_ptr<const Native>> natives;
std::vector<std::unique_ptr<const Native>> replaced;
uint32_t nextNativeOffset = kFirstNativeOffset;   // where RegisterNative puts the next one
bool interruptFlag = true;                        // IF
int hardwareDepth = 0;                            // hardware handlers running
int softwareDepth = 0;                            // software interrupts running

std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string Address(FarPtr p) { return Hex(p.segment, 4) + ":" + Hex(p.offset, 4); }

enum class Entry { Software, Hardware, Chained };

[[noreturn]] void CrashAt(FarPtr at, Entry entry, uint32_t number) {
  std::string what = entry == Entry::Software   ? "int " + Hex(number, 2) + "h"
                     : entry == Entry::Hardware ? "hardware interrupt " + Hex(number, 2) + "h"
                                                : std::string("a chained interrupt handler call");
  EndProgram(kCrashExitCode, what + " jumps to " + Address(at) + ", where no handler is: the program crashed");
}

// The handlers found last, by a few bits of their address: the sound
// interrupt's few handlers are looked up over and over. Emptied whenever a
// handler is registered.
struct CachedHandler {
  uint32_t linear = UINT32_MAX;
  const Native* native = nullptr;
};
std::array<CachedHandler, 32> handlerCache;

const Native* HandlerAt(FarPtr at, Entry entry, uint32_t number) {
  const uint32_t linear = at.Linear();
  CachedHandler& cached = handlerCache[(linear >> 1) % handlerCache.size()];
  if (cached.linear == linear) return cached.native;
  auto found = natives.find(linear);
  if (found == natives.end()) CrashAt(at, entry, number);
  cached = CachedHandler{linear, found->second.get()};
  return cached.native;
}

// Keeps the interrupt flag and the nesting depth right however a handler ends.
struct HandlerFrame {
  bool savedFlag;
  int& depth;
  HandlerFrame(int& d, bool clearFlag) : savedFlag(interruptFlag), depth(d) {
    ++depth;
    if (clearFlag) interruptFlag = false;
  }
  ~HandlerFrame() {
    interruptFlag = savedFlag;
    --depth;
  }
};

// Runs a handler as INT or PUSHF; CALL FAR does: it sees the caller's flags,
// and hands back only carry and zero.
void RunHandler(const Native& native, Regs& r, int& depth, bool clearFlag) {
  uint16_t entryFlags = uint16_t((r.flags & ~kInterruptFlag) | (interruptFlag ? kInterruptFlag : 0));
  {
    HandlerFrame frame(depth, clearFlag);
    r.flags = uint16_t(entryFlags & ~(clearFlag ? kInterruptFlag : 0));
    native.handler(r);
  }
  constexpr uint16_t kReturned = kCarryFlag | kZeroFlag;
  r.flags = uint16_t((entryFlags & ~kReturned) | (r.flags & kReturned));
}

uint64_t Mix(uint64_t hash, uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
  return hash;
}

uint64_t RegsSignature(uint8_t number, const Regs& in, const Regs& out) {
  uint64_t hash = number;
  for (const Regs* r : {&in, &out}) {
    for (uint16_t v : {r->ax, r->bx, r->cx, r->dx, r->si, r->di, r->ds, r->es, r->flags}) hash = Mix(hash, v);
  }
  return Observation(ObservationTag::SoftwareInterrupt, hash >> 8);
}

}  // namespace

void ResetCpu() {
  handlerCache.fill(CachedHandler{});
  if (hardwareDepth == 0 && softwareDepth == 0) {
    replaced.clear();
  } else {
    for (auto& [linear, native] : natives) replaced.push_back(std::move(native));
  }
  natives.clear();
  nextNativeOffset = kFirstNativeOffset;
  interruptFlag = true;
  hardwareDepth = 0;
  softwareDepth = 0;
}

FarPtr RegisterNative(std::string name, NativeHandler handler) {
  if (nextNativeOffset > 0xFFFE) {
    EndProgram(kCrashExitCode, "no room left for the native handler " + name);
  }
  FarPtr at = Far(kNativeSegment, uint16_t(nextNativeOffset));
  nextNativeOffset += 2;
  RegisterNativeAt(at, std::move(name), std::move(handler));
  return at;
}

void RegisterNativeAt(FarPtr at, std::string name, NativeHandler handler) {
  *Ptr(at) = kIretOpcode;
  handlerCache.fill(CachedHandler{});
  auto fresh = std::make_unique<const Native>(Native{std::move(name), std::move(handler)});
  std::unique_ptr<const Native>& slot = natives[at.Linear()];
  if (slot != nullptr) replaced.push_back(std::move(slot));
  slot = std::move(fresh);
}

FarPtr GetVector(uint8_t number) {
  return Far(PeekW(kVectorSegment, uint16_t(number * 4 + 2)), PeekW(kVectorSegment, uint16_t(number * 4)));
}

void SetVector(uint8_t number, FarPtr handler) {
  PokeW(kVectorSegment, uint16_t(number * 4), handler.offset);
  PokeW(kVectorSegment, uint16_t(number * 4 + 2), handler.segment);
}

void Int(uint8_t number, Regs& r) {
  InterruptPoint();
  TraceInt(number, r.ax, r.bx, r.cx, r.dx);
  const Native* native = HandlerAt(GetVector(number), Entry::Software, number);
  if (!InForeground()) {
    RunHandler(*native, r, softwareDepth, true);
    return;
  }
  Regs in = r;
  uint64_t marks = ProgressMarks();
  RunHandler(*native, r, softwareDepth, true);
  // The same call with the same answer, again and again, is a program polling.
  if (ProgressMarks() == marks) ObserveForIdle(RegsSignature(number, in, r));
}

void CallInterruptHandler(FarPtr handler, Regs& r) {
  const Native* native = HandlerAt(handler, Entry::Chained, 0);
  RunHandler(*native, r, softwareDepth, false);
}

void Cli() { interruptFlag = false; }

void Sti() {
  interruptFlag = true;
  InterruptPoint();
}

bool InterruptsEnabled() { return interruptFlag; }

uint16_t LoadAndReadFlags(uint16_t value) {
  constexpr uint16_t kKept = 0x7FD5;        // every defined flag but bit 15
  constexpr uint16_t kAlwaysSet = 0x0002;
  return uint16_t((value & kKept) | kAlwaysSet);
}

int HardwareInterruptDepth() { return hardwareDepth; }

bool InForeground() { return hardwareDepth == 0 && softwareDepth == 0; }

void DeliverPendingInterrupts() {
  while (interruptFlag) {
    int vector = AcknowledgeInterrupt();
    if (vector < 0) return;
    Regs scratch;
    const Native* native = HandlerAt(GetVector(uint8_t(vector)), Entry::Hardware, uint32_t(vector));
    RunHandler(*native, scratch, hardwareDepth, true);
  }
}

}  // namespace pc
