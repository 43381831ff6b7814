// The PC-timer service: counter 0 of the interval timer runs at a chosen rate
// and the clock interrupt passes a share of its ticks on to the BIOS handler,
// whose tick count then runs that much faster.
#include "timer/timer.h"

#include "pc/bios.h"
#include "pc/cpu.h"
#include "pc/memory.h"
#include "pc/port_map.h"
#include "pc/ports.h"
#include "rt/runtime.h"

namespace timer {
namespace {

constexpr uint8_t kClockVector = 0x08;
// Counter 0, low byte then high byte, mode 3 (square wave), binary.
constexpr uint8_t kCounter0SquareWave = 0x36;
constexpr rt::Extended kPitInputHz = pc::kPitHz;
constexpr rt::Extended kBiosTicksPerSecond = 18.2L;
// Counter value when the service is removed: 65535, about 18.2068 Hz.
constexpr uint16_t kRemovedDivisor = 0xFFFF;

bool TimerInstalled = false;       // between InstallTimer and RemoveTimer
uint16_t ChainEvery = 0;           // ticks kept back between two passed on
uint16_t ChainCounter = 0;         // ticks since the last one passed on
pc::FarPtr SavedClockVector{};     // the int 08h handler found at install

void ClockInterrupt(pc::Regs& r) {
  pc::Cli();
  if (ChainCounter == ChainEvery) {
    ChainCounter = 0;
    // The BIOS handler advances the tick count and acknowledges the
    // interrupt controller itself.
    pc::CallInterruptHandler(SavedClockVector, r);
  } else {
    ++ChainCounter;
    pc::Out(pc::kPicMasterCommandPort, pc::kEndOfInterrupt);
  }
  // Interrupts on again before the return, so one that came in meanwhile
  // (the sound card's) is taken here, nested, rather than after it.
  pc::Sti();
}

pc::FarPtr GetClockVector() {
  pc::Regs r;
  r.ax = uint16_t(0x3500 | kClockVector);
  pc::Int(0x21, r);
  return pc::Far(r.es, r.bx);
}

void SetClockVector(pc::FarPtr handler) {
  pc::Regs r;
  r.ax = uint16_t(0x2500 | kClockVector);
  r.ds = handler.segment;
  r.dx = handler.offset;
  pc::Int(0x21, r);
}

void ProgramCounter0(uint16_t divisor) {
  pc::Out(pc::kPitControlPort, kCounter0SquareWave);
  pc::Out(pc::kPitCounter0Port, uint8_t(divisor));
  pc::Out(pc::kPitCounter0Port, uint8_t(divisor >> 8));
}

}  // namespace

void InitTimerService() {
  TimerInstalled = false;
  ChainEvery = 0;
  ChainCounter = 0;
  SavedClockVector = {};
}

void InstallTimer(int32_t rate) {
  if (TimerInstalled || rate < 1) return;
  ChainCounter = 0;
  ChainEvery = uint16_t(rt::Trunc(rt::Extended(rate) / kBiosTicksPerSecond));
  // Only the low 16 bits reach the counter: rate 6 gives 198863, which
  // loads 2255 and so runs at about 529 Hz rather than clamping to 65535.
  const uint16_t divisor = uint16_t(rt::Trunc(kPitInputHz / rate));
  SavedClockVector = GetClockVector();
  SetClockVector(pc::RegisterNative("timer: clock interrupt", ClockInterrupt));
  ProgramCounter0(divisor);
  TimerInstalled = true;
}

void RemoveTimer() {
  if (!TimerInstalled) return;
  ProgramCounter0(kRemovedDivisor);
  SetClockVector(SavedClockVector);
  TimerInstalled = false;
}

uint32_t ReadTickCount() {
  // An interrupt point first, so that a loop waiting on the count lets the
  // clock run; then both halves with the clock held off, so that a carry
  // between them cannot be seen half done.
  pc::Poll();
  const bool enabled = pc::InterruptsEnabled();
  pc::Cli();
  const uint16_t low = pc::PeekW(pc::kBiosDataSegment, pc::kBiosTickOffset);
  const uint16_t high = pc::PeekW(pc::kBiosDataSegment, uint16_t(pc::kBiosTickOffset + 2));
  if (enabled) pc::Sti();
  return uint32_t(low) | uint32_t(high) << 16;
}

}  // namespace timer
