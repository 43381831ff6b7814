// The interval timer's interrupt rate and the BIOS clock it drives.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/pic.h"
#include "pc/ports.h"
#include "support/test_machine.h"

namespace {

void ProgramCounter0(uint16_t divisor) {
  pc::Out(0x43, 0x36);
  pc::Out(0x40, uint8_t(divisor));
  pc::Out(0x40, uint8_t(divisor >> 8));
}

TEST(Timer, InterruptRateFollowsTheDivisor) {
  struct Case {
    std::optional<uint16_t> written;   // none: the power-on setting
    double perSecond;
  };
  for (Case c : {Case{std::nullopt, 1193180.0 / 65536}, Case{2255, 1193180.0 / 2255},
                 Case{0, 1193180.0 / 65536}, Case{65535, 1193180.0 / 65535}}) {
    pc::Boot(pc::Config{});
    if (c.written) ProgramCounter0(*c.written);
    uint32_t before = pc::ReadBiosTickCount();
    pc::Delay(10 * pc::kSecond);
    uint32_t ticks = pc::ReadBiosTickCount() - before;
    EXPECT_NEAR(ticks, c.perSecond * 10, 1.0) << "divisor " << c.written.value_or(0);
  }
}

TEST(Timer, TicksOfALongRunDoNotDrift) {
  pc::Boot(pc::Config{});
  ProgramCounter0(2255);
  std::vector<pc::Time> times;
  std::vector<int> log;
  pc_test::Hook(0x08, log, 0, [&times] {
    times.push_back(pc::Now());
    pc::Out(0x20, 0x20);
  });
  pc::Time start = pc::Now();
  pc::Delay(100 * pc::kSecond);
  ASSERT_GT(times.size(), 52000u);
  // Tick k is due at start + k * 2255 / 1193180 s exactly; a period rounded to
  // whole nanoseconds and added up would be off by microseconds here.
  size_t k = times.size();
  pc::Time exact = start + pc::Time(std::ceil((long double)k * 2255 * pc::kSecond / 1193180));
  EXPECT_GE(times.back(), exact);
  EXPECT_LT(times.back(), exact + 2 * pc::kPortAccessCost);
}

TEST(Timer, ReprogrammingRestartsThePeriod) {
  pc::Boot(pc::Config{});
  std::vector<pc::Time> times;
  std::vector<int> log;
  pc_test::Hook(0x08, log, 0, [&times] {
    times.push_back(pc::Now());
    pc::Out(0x20, 0x20);
  });
  pc::Delay(40 * pc::kMillisecond);   // most of the way to the first 55 ms tick
  ProgramCounter0(11932);             // 10 ms
  pc::Time loaded = pc::Now();
  pc::Delay(25 * pc::kMillisecond);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(double(times[0] - loaded), 10e6, 5e3);
  EXPECT_NEAR(double(times[1] - loaded), 20e6, 5e3);
}

TEST(BiosClock, BootTimeOfDaySetsTheTickCount) {
  struct Case {
    std::optional<int> timeOfDay;
    uint32_t ticks;
  };
  for (Case c : {Case{std::nullopt, 1310867}, Case{0, 0}, Case{3600, 65544}, Case{86399, 1573022}}) {
    pc::Config config;
    config.timeOfDay = c.timeOfDay;
    pc::Boot(config);
    EXPECT_EQ(pc::PeekD(0x40, 0x6C), c.ticks) << c.timeOfDay.value_or(-1);
  }
}

TEST(BiosClock, EachTickCountsCallsInt1ChAndEndsTheInterrupt) {
  pc::Boot(pc::Config{});
  std::vector<int> userHook;
  pc_test::Hook(0x1C, userHook, 1);
  uint32_t before = pc::ReadBiosTickCount();
  pc::Delay(pc::kSecond);
  EXPECT_EQ(pc::ReadBiosTickCount() - before, 18u);
  EXPECT_EQ(userHook.size(), 18u);
  EXPECT_EQ(pc::InService(), 0);
}

TEST(BiosClock, MidnightRollsTheCountOverAndSetsTheFlag) {
  pc::Boot(pc::Config{});
  pc::PokeD(0x40, 0x6C, pc::kTicksPerDay - 2);
  pc::Delay(60 * pc::kMillisecond);
  EXPECT_EQ(pc::ReadBiosTickCount(), pc::kTicksPerDay - 1);
  EXPECT_EQ(pc::PeekB(0x40, 0x70), 0);
  pc::Delay(60 * pc::kMillisecond);
  EXPECT_EQ(pc::ReadBiosTickCount(), 0u);
  EXPECT_EQ(pc::PeekB(0x40, 0x70), 1);
}

TEST(BiosClock, AWaitForTheNextTickEndsAtThatTick) {
  pc::Boot(pc::Config{});
  ProgramCounter0(2255);
  // A program spinning on the count with nothing else to do: time must move.
  for (int i = 0; i < 200; ++i) {
    uint32_t seen = pc::ReadBiosTickCount();
    uint32_t next;
    while ((next = pc::ReadBiosTickCount()) == seen) {
    }
    ASSERT_EQ(next, seen + 1);
  }
  EXPECT_NEAR(double(pc::Now()), 200 * 2255e9 / 1193180, 2255e9 / 1193180);
}

}  // namespace

namespace {

// A frame copied to the screen takes bus time; the fast timer's interrupts
// that fall within it must each be counted, not merged into one request.
TEST(Timer, DisplayCopiesLetEveryTickThrough) {
  pc::Boot(pc::Config{});
  ProgramCounter0(2255);
  uint32_t before = pc::ReadBiosTickCount();
  pc::Time start = pc::Now();
  for (int frame = 0; frame < 100; ++frame) {
    pc::FillBytes(pc::Far(pc::kGraphicsSegment, 0), uint8_t(frame), 64000);
  }
  double seconds = double(pc::Now() - start) / pc::kSecond;
  uint32_t ticks = pc::ReadBiosTickCount() - before;
  EXPECT_GT(seconds, 0.9);   // 100 x 64000 bytes of bus time
  EXPECT_NEAR(ticks, seconds * 1193180.0 / 2255, 2.0);
}

}  // namespace
