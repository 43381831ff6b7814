// The 8253/8254 interval timer: ports 40h..43h, counter 0 on line 0, counter 2
// for the speaker.
#include "pc/pit.h"

#include "pc/audio.h"
#include "pc/bios.h"
#include "pc/internal/device.h"
#include "pc/port_map.h"
#include "pc/pic.h"
#include "pc/ports.h"

namespace pc {
namespace {

enum Access : uint8_t { kLatch = 0, kLowOnly = 1, kHighOnly = 2, kLowThenHigh = 3 };

struct Counter {
  uint32_t divisor = 65536;     // the count it runs with, 1..65536
  uint8_t mode = 3;             // 0..5 (6 and 7 read as 2 and 3)
  Access access = kLowThenHigh;
  bool writeHigh = false;       // low byte written, high byte expected next
  uint8_t pendingLow = 0;       // that low byte
  bool readHigh = false;        // low byte read, high byte next
  bool latched = false;         // a latch command froze `latch`
  uint16_t latch = 0;           // the frozen count
  Time start = 0;               // when the current count was loaded
  bool gate = true;             // counter 2's gate from port 61h; always open for 0 and 1
};

Counter counters[3];
EventId tickEvent = 0;          // counter 0's next interrupt
uint64_t tickIndex = 0;         // how many interrupts counter 0 has raised since its load

Time TickTime(uint64_t k) {
  return PeriodicTime(counters[0].start, k, int64_t(counters[0].divisor) * kSecond, kPitHz);
}

void ScheduleTick() {
  tickEvent = Schedule(TickTime(tickIndex + 1), [] {
    ++tickIndex;
    RequestIrq(0);
    ScheduleTick();
  }, Lateness::MayWait);
}

// Input clocks since the counter was loaded.
int64_t ClocksSince(const Counter& c, Time t) {
  return t <= c.start ? 0 : int64_t(Wide(t - c.start) * kPitHz / kSecond);
}

uint16_t CurrentCount(const Counter& c) {
  int64_t clocks = ClocksSince(c, Now());
  uint32_t count;
  if ((c.mode & 3) == 3) {   // square wave: down by two, twice a period
    uint32_t half = (c.divisor + 1) / 2;
    count = c.divisor - 2 * uint32_t(clocks % half);
  } else {
    count = c.divisor - uint32_t(clocks % c.divisor);
  }
  return uint16_t(count);   // 65536 reads as 0
}

void Load(int index, uint32_t value) {
  Counter& c = counters[index];
  if (index == 2) RenderSoundToNow();
  c.divisor = value == 0 ? 65536 : value;
  c.start = Now();
  if (index == 0) {
    Cancel(tickEvent);
    tickIndex = 0;
    ScheduleTick();
  }
}

void WriteControl(uint8_t value) {
  int index = value >> 6;
  if (index == 3) return;   // the 8254's read-back command: not modelled
  Counter& c = counters[index];
  Access access = Access((value >> 4) & 3);
  if (access == kLatch) {
    if (!c.latched) {
      c.latched = true;
      c.latch = CurrentCount(c);
    }
    return;
  }
  c.access = access;
  c.mode = uint8_t((value >> 1) & 7);
  if (c.mode > 5) c.mode = uint8_t(c.mode - 4);
  c.writeHigh = false;
  c.readHigh = false;
  c.latched = false;
}

void WriteData(int index, uint8_t value) {
  Counter& c = counters[index];
  switch (c.access) {
    case kLowOnly:
      Load(index, value);
      break;
    case kHighOnly:
      Load(index, uint32_t(value) << 8);
      break;
    default:
      if (!c.writeHigh) {
        c.pendingLow = value;
        c.writeHigh = true;
      } else {
        c.writeHigh = false;
        Load(index, c.pendingLow | (uint32_t(value) << 8));
      }
  }
}

uint8_t ReadData(int index) {
  Counter& c = counters[index];
  uint16_t count = c.latched ? c.latch : CurrentCount(c);
  uint8_t byte;
  if (c.access == kLowOnly) {
    byte = uint8_t(count);
    c.latched = false;
  } else if (c.access == kHighOnly) {
    byte = uint8_t(count >> 8);
    c.latched = false;
  } else if (!c.readHigh) {
    byte = uint8_t(count);
    c.readHigh = true;
  } else {
    byte = uint8_t(count >> 8);
    c.readHigh = false;
    c.latched = false;
  }
  return byte;
}

}  // namespace

void InstallPit() {
  for (Counter& c : counters) c = Counter{};
  tickIndex = 0;
  // Power-on: counter 0 divides by 65536, 18.2065 interrupts a second.
  ScheduleTick();
  ClaimPorts(kPitCounter0Port, 3, [](uint16_t port) { return ReadData(port - kPitCounter0Port); },
             [](uint16_t port, uint8_t v) { WriteData(port - kPitCounter0Port, v); });
  ClaimPort(kPitControlPort, nullptr, [](uint16_t, uint8_t v) { WriteControl(v); });
}

uint32_t PitDivisor(int counter) { return counters[counter].divisor; }

bool Counter2Output(Time t) {
  const Counter& c = counters[2];
  uint32_t position = uint32_t(ClocksSince(c, t) % c.divisor);
  return position < (c.divisor + 1) / 2;
}

void SetCounter2Gate(bool open) {
  Counter& c = counters[2];
  if (open && !c.gate) c.start = Now();
  c.gate = open;
}

}  // namespace pc
