// Virtual time, its two pacings, and the event queue.
#include "pc/clock.h"

#include <chrono>
#include <map>
#include <thread>
#include <unordered_map>
#include <utility>

#include "pc/internal/device.h"

namespace pc {
namespace {

using HostClock = std::chrono::steady_clock;

Time now = 0;                                  // virtual nanoseconds since Boot
Pacing pacing = Pacing::Headless;              // how virtual time moves
HostClock::time_point hostStart;               // host time of Boot (real-time pacing)
Time (*injectedClock)() = nullptr;             // the host clock a test gave, or none
Time injectedStart = 0;                        // its reading at Boot
struct Pending {
  std::function<void()> fn;
  Lateness lateness = Lateness::OnTime;
};
// Pending events in the order they run: by time, then by scheduling order.
std::map<std::pair<Time, EventId>, Pending> events;
std::unordered_map<EventId, Time> eventTimes;  // the time of each pending event, for Cancel
EventId nextEventId = 1;                       // ids grow, so ties run in scheduling order
bool runningEvents = false;                    // an event is running (no re-entry)

// Host nanoseconds since Boot.
Time HostElapsed() {
  if (injectedClock != nullptr) return injectedClock() - injectedStart;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(HostClock::now() - hostStart).count();
}

void FollowHostClock() {
  Time host = HostElapsed();
  if (host > now) now = host;
}

}  // namespace

void ResetClock(Pacing newPacing, Time (*hostClock)()) {
  now = 0;
  pacing = newPacing;
  hostStart = HostClock::now();
  injectedClock = hostClock;
  injectedStart = hostClock != nullptr ? hostClock() : 0;
  events.clear();
  eventTimes.clear();
  nextEventId = 1;
  runningEvents = false;
}

Time Now() {
  if (pacing == Pacing::RealTime) FollowHostClock();
  return now;
}

Pacing CurrentPacing() { return pacing; }

EventId Schedule(Time at, std::function<void()> fn, Lateness lateness) {
  EventId id = nextEventId++;
  events.emplace(std::make_pair(at, id), Pending{std::move(fn), lateness});
  eventTimes.emplace(id, at);
  return id;
}

void Cancel(EventId id) {
  auto found = eventTimes.find(id);
  if (found == eventTimes.end()) return;
  events.erase(std::make_pair(found->second, id));
  eventTimes.erase(found);
}

Time NextEventTime() { return events.empty() ? INT64_MAX : events.begin()->first.first; }

Time NextOnTimeEventTime() {
  for (const auto& [key, pending] : events) {
    if (pending.lateness == Lateness::OnTime) return key.first;
  }
  return INT64_MAX;
}

Time PeriodicTime(Time start, uint64_t k, int64_t periodNumerator, int64_t periodDenominator) {
  Wide offset = (Wide(k) * periodNumerator + periodDenominator - 1) / periodDenominator;
  return start + Time(offset);
}

void SpendTime(Time duration) {
  if (pacing == Pacing::Headless && duration > 0) now += duration;
}

void RunDueEvents() {
  if (runningEvents) return;
  Now();
  runningEvents = true;
  struct Done {
    ~Done() { runningEvents = false; }
  } done;
  while (!events.empty() && events.begin()->first.first <= now) {
    auto first = events.begin();
    EventId id = first->first.second;
    std::function<void()> fn = std::move(first->second.fn);
    const bool ranLate = first->second.lateness == Lateness::MayWait && pacing == Pacing::RealTime;
    events.erase(first);
    eventTimes.erase(id);
    fn();
    // A tick that waited for this wake-up may have others due behind it: its
    // request reaches the program before the next one could merge with it.
    if (ranLate && !events.empty() && events.begin()->first.first <= now) DeliverPendingInterrupts();
  }
}

void WaitUntil(Time until) {
  if (until <= Now()) return;
  if (pacing == Pacing::Headless) {
    now = until;
    return;
  }
  if (Host* host = CurrentHost()) {
    host->Idle(until);
  } else if (injectedClock == nullptr) {
    std::this_thread::sleep_until(hostStart + std::chrono::nanoseconds(until));
  }
  FollowHostClock();
}

void Delay(Time duration) {
  Time target = Now() + duration;
  InterruptPoint();
  while (Now() < target) {
    Time wake = NextWakeTime();
    // Something due that cannot run now (a Delay inside an event): just spend the time.
    Time next = wake < target && wake > Now() ? wake : target;
    WaitUntil(next);
    InterruptPoint();
  }
}

void IdleUntilNextEvent() {
  InterruptPoint();
  Time wake = NextWakeTime();
  if (wake == INT64_MAX) {
    EndProgram(kHangExitCode, "the program waits for an interrupt and nothing is left to raise one");
  }
  if (wake > Now()) {
    WaitUntil(wake);
    InterruptPoint();
  }
}

}  // namespace pc
