// The VGA: the DAC ports, the retrace timing of port 3DAh, frames, int 10h.
#include <gtest/gtest.h>

#include <vector>

#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/vga_card.h"
#include "support/test_host.h"
#include "support/test_machine.h"

namespace {

pc::Time RefreshStart(uint64_t k) { return pc::PeriodicTime(0, k, pc::kSecond, pc::kRefreshHz); }

// The real-time tests' host clock: it stands still but where a test or an idle
// host moves it, so what they check cannot depend on how busy the machine is.
pc::Time fakeHostTime = 0;
pc::Time FakeHostClock() { return fakeHostTime; }

// A real-time machine on the fake host clock, whose host's idles move it on to
// the time the machine waits for.
void BootOnFakeClock(support::TestHost& host) {
  fakeHostTime = 0;
  pc::Config config;
  config.pacing = pc::Pacing::RealTime;
  config.hostClock = FakeHostClock;
  if (!host.onIdle) host.onIdle = [](pc::Time until) { fakeHostTime = until; };
  pc::Boot(config, &host);
}

TEST(VgaDac, WritesAreSixBitAndAdvanceReadsLikewise) {
  pc::Boot(pc::Config{});
  pc::Out(0x3C8, 10);
  for (int v : {1, 2, 3, 64, 65, 127, 0x3F, 0xFF, 0x40}) pc::Out(0x3C9, uint8_t(v));
  pc::Out(0x3C7, 10);
  std::vector<uint8_t> read;
  for (int i = 0; i < 9; ++i) read.push_back(pc::In(0x3C9));
  EXPECT_EQ(read, (std::vector<uint8_t>{1, 2, 3, 0, 1, 63, 63, 63, 0}));
  EXPECT_EQ(pc::CaptureFrame().dac[3 * 11 + 1], 1);
}

TEST(VgaDac, TheIndexWrapsAfterTheLastEntry) {
  pc::Boot(pc::Config{});
  pc::Out(0x3C8, 255);
  for (int v : {7, 8, 9, 10}) pc::Out(0x3C9, uint8_t(v));
  EXPECT_EQ(pc::CaptureFrame().dac[765], 7);
  EXPECT_EQ(pc::CaptureFrame().dac[0], 10);
}

TEST(VgaRetrace, Bit3IsSetForTwoScanLinesAtTheStartOfEachRefresh) {
  pc::Boot(pc::Config{});
  const pc::Time line = pc::kRefreshPeriod / pc::kScanLinesPerRefresh;
  pc::Delay(RefreshStart(3) - pc::Now() - 5 * pc::kMicrosecond);
  EXPECT_FALSE(pc::InVerticalRetrace());
  pc::Delay(10 * pc::kMicrosecond);
  EXPECT_TRUE(pc::InVerticalRetrace());
  pc::Delay(2 * line - 10 * pc::kMicrosecond);
  EXPECT_TRUE(pc::InVerticalRetrace());
  pc::Delay(10 * pc::kMicrosecond);
  EXPECT_FALSE(pc::InVerticalRetrace());
}

TEST(VgaRetrace, AWaitStartedDuringARetraceEndsAtTheStartOfTheNext) {
  pc::Boot(pc::Config{});
  pc::Delay(RefreshStart(5) + 20 * pc::kMicrosecond - pc::Now());
  ASSERT_TRUE(pc::InVerticalRetrace());
  pc_test::WaitRetrace();
  EXPECT_GE(pc::Now(), RefreshStart(6));
  EXPECT_LE(pc::Now(), RefreshStart(6) + pc::kPortAccessCost);
  EXPECT_EQ(pc::LastFrame().number, 6u);
  // And from outside a retrace, the next one.
  pc::Delay(3 * pc::kMillisecond);
  pc_test::WaitRetrace();
  EXPECT_GE(pc::Now(), RefreshStart(7));
  EXPECT_LE(pc::Now(), RefreshStart(7) + pc::kPortAccessCost);
}

// What the host was handed at each retrace, and how often it idled.
struct FrameLog {
  std::vector<pc::Time> times;
  std::vector<uint64_t> numbers;
  std::vector<uint8_t> firstPixels;
  int idles = 0;
  support::TestHost host;

  FrameLog() {
    host.onFrame = [this](const pc::VgaFrame& frame) {
      times.push_back(frame.time);
      numbers.push_back(frame.number);
      firstPixels.push_back(frame.graphics[0]);
    };
    host.onIdle = [this](pc::Time until) {
      ++idles;
      fakeHostTime = until;
    };
  }
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
};

TEST(VgaFrames, EachRetraceHandsTheHostAFrameOfThatMoment) {
  FrameLog frames;
  pc::Boot(pc::Config{}, &frames.host);
  pc::Int(0x10, pc::Regs{.ax = 0x0013});
  for (int i = 0; i < 10; ++i) {
    pc_test::WaitRetrace();
    pc::PokeB(0xA000, 0, uint8_t(i + 1));
  }
  ASSERT_EQ(frames.numbers.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(frames.numbers[i], i + 1);
    EXPECT_EQ(frames.times[i], RefreshStart(i + 1));
    EXPECT_EQ(frames.firstPixels[i], i) << "the frame shows what was drawn before its retrace";
  }
}

TEST(VgaRetrace, AHeadlessWaitSkipsAheadInsteadOfReadingThePortAllFrame) {
  pc::Boot(pc::Config{});
  pc::TracePorts(true);
  for (int i = 0; i < 70; ++i) pc_test::WaitRetrace();
  EXPECT_EQ(pc::LastFrame().number, 70u);
  // A frame is 14285 port reads long; idle-spin detection leaves a few hundred.
  EXPECT_LT(pc::PortTrace().size(), 70u * 300);
}

TEST(VgaRetrace, ARealTimeWaitIdlesTheHostInsteadOfSpinning) {
  FrameLog frames;
  BootOnFakeClock(frames.host);
  pc::TracePorts(true);
  for (int i = 0; i < 3; ++i) pc_test::WaitRetrace();
  EXPECT_GT(frames.idles, 0);
  // Bursts of kIdleSpinThreshold reads between idles, and a little more at the edges.
  EXPECT_LT(pc::PortTrace().size(), size_t(40 * (frames.idles + 6)));
}

// A thread that wakes late must not miss a 64 us retrace: in real time the
// next read after a retrace it did not see still shows it, once.
TEST(VgaRetrace, ARealTimeReadAfterAnUnseenRetraceShowsItOnce) {
  support::TestHost host;
  BootOnFakeClock(host);
  pc_test::WaitRetrace();
  fakeHostTime = RefreshStart(3) + pc::kRefreshPeriod / 2;   // two refreshes on, unread, mid-picture
  ASSERT_FALSE(pc::InVerticalRetrace());
  EXPECT_TRUE(pc::In(0x3DA) & 0x08) << "the retrace no read saw";
  EXPECT_FALSE(pc::In(0x3DA) & 0x08) << "shown once";
}

// A fast timer whose every interrupt is counted, on a real-time machine
// whose host sleeps to each deadline and keeps it.
struct TimedMachine {
  support::TestHost host;
  std::vector<pc::Time> sleeps;   // each idle's deadline
  int interrupts = 0;             // the timer's, as the program got them
  static constexpr uint16_t kDivisor = 2255;   // about 529 Hz

  TimedMachine() {
    host.idleEndsOnInput = true;
    host.onIdle = [this](pc::Time until) {
      sleeps.push_back(until);
      fakeHostTime = until;
    };
    BootOnFakeClock(host);
    pc::SetVector(0x08, pc::RegisterNative("count", [this](pc::Regs&) {
                    ++interrupts;
                    pc::Out(0x20, 0x20);
                  }));
    pc::Out(0x21, 0xFE);
    pc::Out(0x43, 0x36);
    pc::Out(0x40, uint8_t(kDivisor));
    pc::Out(0x40, uint8_t(kDivisor >> 8));
  }
  // The timer's interrupts due by now.
  int TicksDue() const { return int(__int128(pc::Now()) * 1193182 / (pc::kSecond * int64_t(kDivisor))); }
};

// Nothing but the refresh changes port 3DAh: a retrace wait sleeps through
// the timer's ticks, which run at the wake-up, each its own interrupt.
TEST(VgaRetrace, ARealTimeRetraceWaitSleepsThroughTimerTicksThatAllArriveLate) {
  TimedMachine machine;
  machine.sleeps.clear();
  for (int i = 0; i < 20; ++i) pc_test::WaitRetrace();
  EXPECT_NEAR(machine.interrupts, machine.TicksDue(), 1) << "no tick lost";
  EXPECT_GT(machine.interrupts, 140);
  // Two wake-ups a refresh at most: its start and the end of its retrace.
  EXPECT_LE(machine.sleeps.size(), 2u * 20 + 2);
  for (const pc::Time until : machine.sleeps) {
    const pc::Time intoRefresh = until % pc::kRefreshPeriod;
    EXPECT_TRUE(intoRefresh <= 70 * pc::kMicrosecond || intoRefresh >= pc::kRefreshPeriod - pc::kMicrosecond)
        << "a sleep to " << until << " is not for the retrace";
  }
}

// A wait on what the ticks change wakes for each of them, on time.
TEST(VgaRetrace, ARealTimeWaitOnTheTimersWorkStillWakesForEachTick) {
  TimedMachine machine;
  machine.sleeps.clear();
  while (machine.interrupts < 40) pc::Poll();
  EXPECT_GE(machine.sleeps.size(), 39u);
  EXPECT_NEAR(machine.interrupts, machine.TicksDue(), 1);
}

TEST(BiosVideo, ModeSetsClearMemoryAndLoadTheModesColours) {
  struct Case {
    uint8_t al;
    uint8_t mode;
    bool cleared;
    int dacEntry;
    std::array<uint8_t, 3> colour;
  };
  const Case cases[] = {
      {0x03, 0x03, true, 20, {42, 21, 0}},     // brown, text colour 6
      {0x03, 0x03, true, 57, {21, 21, 63}},    // light blue, text colour 9
      {0x13, 0x13, true, 6, {42, 21, 0}},      // the 16 EGA colours first
      {0x13, 0x13, true, 31, {63, 63, 63}},    // then 16 greys
      {0x13, 0x13, true, 32, {0, 0, 63}},      // then the hue ramps, from blue
      {0x13, 0x13, true, 36, {63, 0, 63}},
      {0x13, 0x13, true, 104, {0, 0, 28}},     // the darker ramp
      {0x93, 0x13, false, 40, {63, 0, 0}},     // bit 7: memory kept
      {0x83, 0x03, false, 63, {63, 63, 63}},
  };
  for (const Case& c : cases) {
    pc::Boot(pc::Config{});
    pc::PokeB(0xA000, 100, 9);
    pc::PokeW(0xB800, 160, 0x1E41);
    pc::Int(0x10, pc::Regs{.ax = c.al});
    EXPECT_EQ(pc::VideoMode(), c.mode);
    EXPECT_EQ(pc::Int(0x10, pc::Regs{.ax = 0x0F00}).al(), c.mode);
    pc::VgaFrame frame = pc::CaptureFrame();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame.dac[3 * c.dacEntry + i], c.colour[i]) << int(c.al) << " " << c.dacEntry;
    if (c.mode == 0x13) {
      EXPECT_EQ(pc::PeekB(0xA000, 100), c.cleared ? 0 : 9);
    } else {
      EXPECT_EQ(pc::PeekW(0xB800, 160), c.cleared ? 0x0720 : 0x1E41);
    }
  }
}

TEST(BiosVideo, CursorPositionAndShape) {
  pc::Boot(pc::Config{});
  pc::Int(0x10, pc::Regs{.ax = 0x0100, .cx = 0x2607});
  pc::Int(0x10, pc::Regs{.ax = 0x0200, .bx = 0, .dx = 0x1105});
  pc::Regs r = pc::Int(0x10, pc::Regs{.ax = 0x0300, .bx = 0});
  EXPECT_EQ(r.dx, 0x1105);
  EXPECT_EQ(r.cx, 0x2607);
  pc::VgaFrame frame = pc::CaptureFrame();
  EXPECT_EQ(frame.cursorRow, 0x11);
  EXPECT_EQ(frame.cursorColumn, 0x05);
  EXPECT_FALSE(frame.CursorVisible());
  pc::Int(0x10, pc::Regs{.ax = 0x0003});   // text mode shows the cursor again, at the top left
  frame = pc::CaptureFrame();
  EXPECT_TRUE(frame.CursorVisible());
  EXPECT_EQ(frame.cursorStart, 6);
  EXPECT_EQ(frame.cursorEnd, 7);
  EXPECT_EQ(frame.cursorRow, 0);
}

}  // namespace
