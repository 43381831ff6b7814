// Virtual times written as decimal seconds ("4.5", "1e5"), as options and key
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

// The forms a time takes, for messages.
constexpr std::string_view kSecondsForms = "a time in seconds up to 1000000, such as 12, 4.5, .25 or 1e5";

struct SecondsParse {
  std::optional<pc::Time> time;
  std::string problem;   // why there is none: "not a number of seconds", "finer than a nanosecond"...
};

// Parses a decimal number exactly (no binary rounding): digits with an
// optional point and more digits ("12", "4.5", ".25"), then an optional
// exponent ("1e5", "2.5E-3"). Negative times, times finer than a nanosecond and times
// longer than kLongestTime are refused, each with its reason.
SecondsParse ParseSecondsWithReason(std::string_view text);
// The same without the reason.
std::optional<pc::Time> ParseSeconds(std::string_view text);

// "4.5" for 4.5 s: the shortest decimal that parses back to the same time.
std::string FormatSeconds(pc::Time time);

}  // namespace host
