// The pieces Boot() puts together, each owned by its own file.
#pragma once
#include "pc/machine.h"

namespace pc {

void InstallDos(const Config& config);   // int 21h, the memory arena, the drive, the environment
void InstallEms(const Config& config);   // int 67h and the expanded-memory pool, when enabled

}  // namespace pc
