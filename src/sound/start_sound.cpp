/*
 * Starts EMS, the card driver and the player in that fixed order.
 */
#include "sound/start_sound.h"

#include "blaster/sound_setup.h"
#include "ems/ems.h"
#include "player/player.h"

namespace sound {

void StartSoundUnits() {
  ems::EmsStart();
  blaster::StartSoundBlaster();
  player::InitPlayer();
}

}  // namespace sound
