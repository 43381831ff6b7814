// The page's keys: a KeyboardEvent's `code`, which names the key's place on
// the keyboard whatever the layout, as the USB HID usage it stands for, so
// that the page types the same set-1 scan codes as the window (scan_codes.h).
#pragma once
#include <optional>
#include <string_view>

namespace host {

std::optional<int> UsageOfKeyCode(std::string_view code);

}  // namespace host
