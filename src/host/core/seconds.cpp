/*
 * Converts between decimal text and integer nanoseconds without floating point, so no digit is
 * lost to rounding.
 */
#include "host/core/seconds.h"

namespace host {

std::optional<pc::Time> ParseSeconds(std::string_view text) {
  pc::Time whole = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + (text[i] - '0');
    // Checked at each digit, so neither the next step nor the later multiplication by kSecond can
    // overflow.
    if (whole > kLongestTime / pc::kSecond) return std::nullopt;
  }
  const bool hasWhole = i > 0;
  pc::Time fraction = 0;
  bool hasFraction = false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    pc::Time unit = pc::kSecond / 10;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (unit == 0) return std::nullopt;   // finer than a nanosecond
      // For "4.05" the 0 adds nothing at 100,000,000 and the 5 adds 50,000,000.
      fraction += (text[i] - '0') * unit;
      unit /= 10;
      hasFraction = true;
    }
    if (!hasFraction) return std::nullopt;   // "4." says too little
  }
  if (i != text.size() || (!hasWhole && !hasFraction)) return std::nullopt;
  const pc::Time time = whole * pc::kSecond + fraction;
  // "1000000.5" passes the check on whole seconds and fails here.
  if (time > kLongestTime) return std::nullopt;
  return time;
}

std::string FormatSeconds(pc::Time time) {
  std::string text = std::to_string(time / pc::kSecond);
  pc::Time fraction = time % pc::kSecond;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    // The leading zeros hold the place value: 50,000,000 becomes "050000000", which trims to "05".
    digits.insert(0, 9 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

}  // namespace host
