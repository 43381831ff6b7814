// Code page 437, the PC's character set, and its translation to Unicode.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

char32_t Cp437ToUnicode(uint8_t character);
std::string Cp437ToUtf8(std::string_view text);

}  // namespace pc
