// Reading the number arguments of the tools' command lines.
#pragma once
#include <cstdlib>

namespace apps {

// The whole of `text` as a decimal number within low..high; false otherwise.
inline bool ParseNumber(const char* text, long low, long high, long& number) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  number = value;
  return true;
}

}  // namespace apps
