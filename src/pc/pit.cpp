// placeholder
#include "pc/device.h"
namespace pc {
void InstallPit() {}
void InstallSpeaker() {}
void InstallMultiplex(const Config&) {}
}  // namespace pc
