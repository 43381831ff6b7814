// The sound units' start, in the one order every program needs: the EMS
// service (the player's placement asks it), the card driver's default set-up,
// then the player (whose exit procedure, chained last, runs first).
#pragma once

namespace sound {

// EmsStart, StartSoundBlaster, InitPlayer. InitPlayer ends the program when
// DOS cannot give the player its instrument table.
void StartSoundUnits();

}  // namespace sound
