// The 8253/8254 interval timer as the other devices see it.
#pragma once
#include <cstdint>

#include "pc/clock.h"

namespace pc {

// Counter 0 raises line 0 every divisor / kPitHz seconds; counter 2 drives the speaker.
uint32_t PitDivisor(int counter);   // 1..65536 (a written 0 counts as 65536)
// Counter 2's output at virtual time t while its gate is open (mode 3: high
// for the first half of each period).
bool Counter2Output(Time t);
// Port 61h bit 0: closing the gate stops counter 2, opening it restarts the count.
void SetCounter2Gate(bool open);

}  // namespace pc
