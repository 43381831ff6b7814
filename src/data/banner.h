// The setup screen's banner, in the compact text-screen form: it paints rows
// 2 to 10 of the text screen and leaves every other row as it was.
#pragma once
#include <cstdint>
#include <span>

namespace data {

extern const std::span<const uint8_t> SetupScreenData;

}  // namespace data
