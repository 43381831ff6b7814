// The choice of sound device, joined to the setup screen's method.
#include "player/player.h"

#include "blaster/detection.h"
#include "player/internal/control.h"

namespace player {

bool SelectSoundDevice(uint8_t method) {
  switch (method) {
    case 0:
      DeviceReady = true;
      break;
    case 1:
      DeviceReady = blaster::AutodetectCard(true);
      break;
    case 2:
      DeviceReady = blaster::ReadBlasterEnvironment();
      break;
    case 3:
      DeviceReady = blaster::EnterCardByHand();
      break;
    default:
      break;
  }
  return DeviceReady;
}

}  // namespace player
