// The BIOS data and services of the virtual PC that other parts read.
#pragma once
#include <cstdint>

namespace pc {

// BIOS clock ticks in a day (1800B0h): the count wraps to 0 there.
constexpr uint32_t kTicksPerDay = 0x1800B0;
// The timer's input clock; the BIOS tick runs at kPitHz / 65536 per second.
constexpr uint32_t kPitHz = 1'193'180;

// The tick count at 0040:006Ch, read as one value after an interrupt point,
// so that a program waiting for it to change lets the clock run.
uint32_t ReadBiosTickCount();

// Ticks since midnight for a time of day in seconds.
uint32_t TicksForTimeOfDay(int seconds);

}  // namespace pc
