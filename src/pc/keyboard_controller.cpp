// placeholder
#include "pc/keyboard.h"
#include "pc/device.h"
namespace pc {
void InstallKeyboardController() {}
void KeyboardReceive(uint8_t) {}
void KeyboardReceive(std::span<const uint8_t>) {}
size_t KeyboardQueued() { return 0; }
size_t BiosKeysWaiting() { return 0; }
}  // namespace pc
