// PC keyboard scan codes (set 1) for the keys a host can type: by name, for
// key scripts, and by USB HID usage, which is what SDL's scan codes are, so
// keys land by their place on the keyboard whatever the host's layout.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace host {

struct ScanCode {
  uint8_t code = 0;        // the press code, 01h..7Fh
  bool extended = false;   // sent after an E0h prefix
  friend bool operator==(ScanCode, ScanCode) = default;
};

// What the keyboard sends for a press and for a release (code | 80h), with
// the E0h prefix before each for an extended key.
std::vector<uint8_t> PressCodes(ScanCode key);
std::vector<uint8_t> ReleaseCodes(ScanCode key);

// Key-script names, case-insensitive: "1", "A", "F1", "ESC", "KP1", "UP"...
std::optional<ScanCode> KeyByName(std::string_view name);
// The names KeyByName knows, for messages.
std::string_view KeyNameSummary();

// A USB HID keyboard usage (SDL_Scancode); nothing for keys a PC keyboard lacks.
std::optional<ScanCode> KeyByUsage(int usage);

}  // namespace host
