// The pieces of machine state the driver changes for the show and puts back.
#pragma once
#include <cstdint>

namespace intro {

// DOS time of day.
struct DosTime {
  uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
  friend bool operator==(const DosTime&, const DosTime&) = default;
};

void HideCursor();          // BIOS cursor shape 26h..07h: bit 5 of the start hides it
DosTime GetDosTime();       // int 21h, 2Ch
void SetDosTime(const DosTime& time);   // int 21h, 2Dh

// IRQ1 at the master interrupt controller: while masked, keys stay in the
// keyboard controller, where EscapeWasPressed finds them.
void MaskKeyboardIrq();
void UnmaskKeyboardIrq();
// Reads the controller's data port once: true when it shows ESC's press code.
bool EscapeWasPressed();

}  // namespace intro
