// Interrupts of the virtual PC: the vector table, native handlers behind far
// addresses, software interrupts, the interrupt flag and interrupt points.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "pc/memory.h"

namespace pc {

constexpr uint16_t kCarryFlag = 0x0001;
constexpr uint16_t kZeroFlag = 0x0040;
constexpr uint16_t kInterruptFlag = 0x0200;

// The register set passed to and returned from a software interrupt.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
  uint16_t flags = kInterruptFlag;

  uint8_t al() const { return uint8_t(ax); }
  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t bl() const { return uint8_t(bx); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t ch() const { return uint8_t(cx >> 8); }
  uint8_t dl() const { return uint8_t(dx); }
  uint8_t dh() const { return uint8_t(dx >> 8); }
  void set_al(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  void set_ah(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
  void set_bl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
  void set_bh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
  void set_cl(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
  void set_ch(uint8_t v) { cx = uint16_t((cx & 0x00FF) | (v << 8)); }
  void set_dl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
  void set_dh(uint8_t v) { dx = uint16_t((dx & 0x00FF) | (v << 8)); }
  bool carry() const { return (flags & kCarryFlag) != 0; }
  void set_carry(bool on) { flags = uint16_t(on ? flags | kCarryFlag : flags & ~kCarryFlag); }
  bool zero() const { return (flags & kZeroFlag) != 0; }
  void set_zero(bool on) { flags = uint16_t(on ? flags | kZeroFlag : flags & ~kZeroFlag); }
};

// A handler written in C++ standing behind a far address. A hardware interrupt
// handler gets a scratch register set.
using NativeHandler = std::function<void(Regs&)>;

// Gives a handler a far address of its own in the native area.
FarPtr RegisterNative(std::string name, NativeHandler handler);
// Puts a handler at a chosen far address (a device driver's own segment).
void RegisterNativeAt(FarPtr at, std::string name, NativeHandler handler);

// The vector table itself, in memory at 0000:0000. The program changes
// vectors through DOS (int 21h, 25h/35h); devices and tests may use these.
FarPtr GetVector(uint8_t number);
void SetVector(uint8_t number, FarPtr handler);

// Software interrupt: an interrupt point, then the handler that vector
// `number` points at, as INT does (flags saved, interrupts disabled while it
// runs, flags restored on return except those the handler returns in r.flags:
// carry and zero). A vector pointing at no handler ends the program with a
// clear message (an emulated crash).
void Int(uint8_t number, Regs& r);
inline Regs Int(uint8_t number, Regs&& r) { Int(number, r); return r; }
// Calls a saved vector as an interrupt handler (PUSHF; CALL FAR), for chaining.
void CallInterruptHandler(FarPtr handler, Regs& r);

// The interrupt flag. Sti() is an interrupt point.
void Cli();
void Sti();
bool InterruptsEnabled();

// POPF then PUSHF: the flags register as the processor keeps a value loaded
// into it. The machine is a 386 in real mode: bits 12..14 (IOPL, NT) keep
// what was written, bit 15 reads 0 and bit 1 reads 1, as they do from the 386
// on (an 8086 shows bits 12..15 set, a 286 clear).
uint16_t LoadAndReadFlags(uint16_t value);

// An explicit interrupt point: runs the events that are due and delivers
// pending hardware interrupts when the interrupt flag is set.
void Poll();

// Hardware interrupt handlers running now (0 in the program's foreground).
int HardwareInterruptDepth();

}  // namespace pc
