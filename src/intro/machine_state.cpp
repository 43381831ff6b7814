// BIOS, DOS and port calls behind the driver's machine-state operations.
#include "intro/machine_state.h"

#include "pc/cpu.h"
#include "pc/port_map.h"
#include "pc/ports.h"

namespace intro {
namespace {

constexpr uint8_t kKeyboardIrqBit = 0x02;
constexpr uint8_t kEscapePressCode = 0x01;

}  // namespace

void HideCursor() {
  pc::Regs r;
  r.set_ah(0x01);
  r.cx = 0x2607;
  pc::Int(0x10, r);
}

DosTime GetDosTime() {
  pc::Regs r;
  r.set_ah(0x2C);
  pc::Int(0x21, r);
  return DosTime{r.ch(), r.cl(), r.dh(), r.dl()};
}

void SetDosTime(const DosTime& time) {
  pc::Regs r;
  r.set_ah(0x2D);
  r.set_ch(uint8_t(time.hour));
  r.set_cl(uint8_t(time.minute));
  r.set_dh(uint8_t(time.second));
  r.set_dl(uint8_t(time.hundredths));
  pc::Int(0x21, r);
}

void MaskKeyboardIrq() {
  // The mask is read and written back with one bit added, so the other interrupt lines keep their
  // state: B8h becomes BAh, and UnmaskKeyboardIrq turns that back into B8h.
  pc::Out(pc::kPicMasterMaskPort, uint8_t(pc::In(pc::kPicMasterMaskPort) | kKeyboardIrqBit));
}

void UnmaskKeyboardIrq() {
  pc::Out(pc::kPicMasterMaskPort, uint8_t(pc::In(pc::kPicMasterMaskPort) & ~kKeyboardIrqBit));
}

// Just the press code 01h matches. The release of the same key reads 81h, and another key waiting
// in the port also gives false.
bool EscapeWasPressed() { return pc::In(pc::kKeyboardDataPort) == kEscapePressCode; }

}  // namespace intro
