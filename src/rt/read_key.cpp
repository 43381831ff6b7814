// The run-time's keyboard, through the BIOS keyboard service (int 16h).
#include "pc/cpu.h"
#include "pc/machine.h"
#include "rt/runtime.h"
#include "rt/runtime_parts.h"

namespace rt {

namespace {

// A key without a character came back as 0; its scan code is the next ReadKey.
bool scanCodePending = false;
uint8_t pendingScanCode = 0;

// A fresh machine: no scan code pending.
void ResetKeyboard() {
  scanCodePending = false;
  pendingScanCode = 0;
}

[[maybe_unused]] const bool resetKeyboardAtBoot = pc::AddBootReset(ResetKeyboard);

}  // namespace

bool KeyPressed() {
  if (scanCodePending) return true;
  pc::Regs r;
  r.ax = 0x0100;
  pc::Int(0x16, r);
  return !r.zero();
}

char ReadKey() {
  if (scanCodePending) {
    scanCodePending = false;
    return char(pendingScanCode);
  }
  pc::Regs r;
  r.ax = 0x0000;
  pc::Int(0x16, r);
  if (r.al() == 0) {
    scanCodePending = true;
    pendingScanCode = r.ah();
  }
  return char(r.al());
}

}  // namespace rt
