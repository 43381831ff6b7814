// The keyboard controller of the virtual PC (port 60h, interrupt line 1).
#pragma once
#include <cstdint>
#include <span>

namespace pc {

// A set-1 scan code arrives from the keyboard (press codes 01h..7Fh, release
// codes with bit 7, extended keys preceded by E0h). Port 60h shows the oldest
// unread code; later codes queue behind it. Reading port 60h takes the code;
// the next one arrives at once and raises line 1 again.
void KeyboardReceive(uint8_t scanCode);
void KeyboardReceive(std::span<const uint8_t> codes);
// Codes received and not yet read from port 60h.
size_t KeyboardQueued();
// Words (scan code << 8 | character) in the BIOS keyboard buffer.
size_t BiosKeysWaiting();

}  // namespace pc
