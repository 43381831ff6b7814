// The intro program's main routine, run by the front ends on the virtual PC.
#pragma once

namespace intro {

// Starts the units in their order and runs the sequence from the setup screen
// to the credit line. Ends through the run-time (Halt) or by returning.
void Main();

}  // namespace intro
