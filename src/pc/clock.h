// Virtual time and the event queue of the virtual PC.
#pragma once
#include <cstdint>
#include <functional>

namespace pc {

// Virtual nanoseconds since Boot().
using Time = int64_t;
constexpr Time kMicrosecond = 1'000;
constexpr Time kMillisecond = 1'000'000;
constexpr Time kSecond = 1'000'000'000;

// Headless: virtual time moves only as the program spends it (port accesses,
// waits for a retrace or a key, delays, display-memory writes), so runs repeat
// exactly. RealTime: virtual time follows the host's monotonic clock.
enum class Pacing { RealTime, Headless };

constexpr Time kPortAccessCost = 1 * kMicrosecond;   // one In or Out, headless
constexpr Time kDisplayByteCost = 150;                // one byte written to display memory, headless

Time Now();
Pacing CurrentPacing();

using EventId = uint64_t;
// Whether an event must wake an idle host on time. MayWait (the timer's
// ticks): in real time, a wait that such an event cannot end (a retrace wait)
// sleeps through it, and it runs at the next wake-up, late; what it raises
// is delivered before the next event runs, so that late ticks still reach
// the program one by one. Headless, every event runs on time.
enum class Lateness { OnTime, MayWait };
// Runs fn at the first interrupt point at or after virtual time `at`; events
// due together run in the order they were scheduled.
EventId Schedule(Time at, std::function<void()> fn, Lateness lateness = Lateness::OnTime);
void Cancel(EventId id);
// Time of the earliest pending event, or INT64_MAX.
Time NextEventTime();
// Likewise of the earliest that must run on time.
Time NextOnTimeEventTime();

// Time of tick k of a periodic event that started at `start` with a period of
// periodNumerator / periodDenominator nanoseconds: the first nanosecond at
// or after the exact instant, computed from the start so that the ticks never
// drift, however many there are.
Time PeriodicTime(Time start, uint64_t k, int64_t periodNumerator, int64_t periodDenominator);

// Headless pacing: charges `duration` of bus time to the program without
// running anything (the events that fall due run at the next interrupt
// point). Real time: nothing, the host clock moves by itself.
void SpendTime(Time duration);

// Spends virtual time: headless, time jumps forward by `duration` running the
// events on the way; real time, the host sleeps. An interrupt point.
void Delay(Time duration);
// Waits, without burning a host core, until the next event has run. An interrupt point.
void IdleUntilNextEvent();

}  // namespace pc
