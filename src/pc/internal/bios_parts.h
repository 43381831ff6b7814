// The pieces of the BIOS, each in its own file, started by InstallBios.
#pragma once
#include "pc/machine.h"

namespace pc {

void InstallBiosClock(const Config& config);   // int 08h, int 1Ch, the tick count
void InstallBiosKeyboard();                    // int 09h, int 16h, the key buffer
void InstallBiosVideo();                       // int 10h

}  // namespace pc
