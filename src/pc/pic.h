// The master/slave interrupt-controller pair (ports 20h/21h and A0h/A1h).
#pragma once
#include <cstdint>

#include "pc/clock.h"

namespace pc {

// Interrupt lines 0..15: 0..7 on the master (vectors 08h..0Fh), 8..15 on the
// slave (vectors 70h..77h), which cascades through master line 2.
// A device raises a request; it is delivered at the next interrupt point when
// its line is unmasked, no line of equal or higher priority is in service, and
// the interrupt flag is set. Requests are edge-triggered: a request raised
// again before it was delivered stays one request.
// Line 2 is the cascade: a device wired to it raises line 9, as on the AT
// (the BIOS's int 71h handler passes line 9 on to int 0Ah).
void RequestIrq(uint8_t line);
// Withdraws a request that has not been delivered yet.
void CancelIrq(uint8_t line);

// The virtual time the controllers last delivered an interrupt of `line`
// (line 2 counts as 9, as above), or -1 when they have not since Boot: how a
// front end tells that a device's interrupts never reach the program.
Time LastDelivery(uint8_t line);

uint8_t MasterMask();
uint8_t SlaveMask();
// Lines in service (bit n = line n), for tests.
uint16_t InService();
uint16_t Pending();

}  // namespace pc
