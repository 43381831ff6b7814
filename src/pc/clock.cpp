// Virtual time, its two pacings, and the event queue.
#include "pc/clock.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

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
  Time at = 0;
  EventId id = 0;
  std::function<void()> fn;
  Lateness lateness = Lateness::OnTime;
};
// Pending events, the next to run last: they run by time, then by scheduling
// order. The devices keep a handful pending at a time, so a sorted vector
// costs no allocation where a tree would cost one per event.
std::vector<Pending> events;
EventId nextEventId = 1;                       // ids grow, so ties run in scheduling order

bool RunsAfter(const Pending& a, const Pending& b) { return a.at != b.at ? a.at > b.at : a.id > b.id; }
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
  nextEventId = 1;
  runningEvents = false;
}

Time Now() {
  if (pacing == Pacing::RealTime) FollowHostClock();
  return now;
}

Pacing CurrentPacing() { return pacing; }

EventId Schedule(Time at, std::function<void()> fn, Lateness lateness) {
  Pending event{at, nextEventId++, std::move(fn), lateness};
  // The first place whose event runs before this one.
  auto place = std::upper_bound(events.begin(), events.end(), event,
                                [](const Pending& e, const Pending& other) { return RunsAfter(e, other); });
  const EventId id = event.id;
  events.insert(place, std::move(event));
  return id;
}

void Cancel(EventId id) {
  auto found = std::find_if(events.rbegin(), events.rend(), [id](const Pending& e) { return e.id == id; });
  if (found != events.rend()) events.erase(std::next(found).base());
}

Time NextEventTime() { return events.empty() ? INT64_MAX : events.back().at; }

Time NextOnTimeEventTime() {
  for (auto e = events.rbegin(); e != events.rend(); ++e) {
    if (e->lateness == Lateness::OnTime) return e->at;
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
  while (!events.empty() && events.back().at <= now) {
    std::function<void()> fn = std::move(events.back().fn);
    const bool ranLate = events.back().lateness == Lateness::MayWait && pacing == Pacing::RealTime;
    events.pop_back();
    fn();
    // A tick that waited for this wake-up may have others due behind it: its
    // request reaches the program before the next one could merge with it.
    if (ranLate && !events.empty() && events.back().at <= now) DeliverPendingInterrupts();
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
