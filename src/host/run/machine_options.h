// The options of the machine a program boots: its expanded memory, its sound
// card and the BLASTER variable. Every program that boots the machine takes
// these rows, so that they mean the same everywhere.
#pragma once
#include "host/run/command_line.h"
#include "pc/machine.h"

namespace host {

constexpr int kMaxEmsPages = 2048;   // 32 MB, the most a LIM manager hands out

// The rows, under the heading "Machine", filling in `machine` (which must
// outlive the table).
OptionTable MachineOptions(pc::Config& machine);

}  // namespace host
