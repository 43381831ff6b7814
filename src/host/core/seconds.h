// Virtual times written as decimal seconds ("4.5"), as options and key
// scripts give them.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "pc/clock.h"

namespace host {

// The longest time a script or an option may name: far beyond any show, and
// far below where nanoseconds would overflow.
constexpr pc::Time kLongestTime = 1'000'000 * pc::kSecond;

// Parses "12", "4.5" or "0.125" exactly (no binary rounding): digits, an
// optional point and at most nine more digits. Returns nothing for anything
// else, negative values included, or for more than kLongestTime.
std::optional<pc::Time> ParseSeconds(std::string_view text);

// "4.5" for 4.5 s: the shortest decimal that parses back to the same time.
std::string FormatSeconds(pc::Time time);

}  // namespace host
