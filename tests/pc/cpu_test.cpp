// Software interrupts, the vector table, ending the program, the event queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "pc/clock.h"
#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/pic.h"
#include "pc/ports.h"
#include "rt/runtime.h"
#include "support/test_host.h"
#include "support/test_machine.h"

namespace {

// Checks how the machine delivers interrupts, ends a program, runs timed events, traces ports and
// idles. Each test boots a fresh machine, installs its handlers, events or port claims after that,
// and then gives the machine a chance to act through Int, Poll, Delay, a port access or an idle
// wait. Tests in which the program is ended early run it inside rt::RunProgram, which hands back
// the exit code so that the test can go on.
TEST(Interrupts, AHandlerSeesInterruptsOffAndReturnsOnlyCarryAndZero) {
  pc::Boot(pc::Config{});
  bool flagInside = true;
  pc::SetVector(0x60, pc::RegisterNative("test", [&flagInside](pc::Regs& r) {
                  flagInside = pc::InterruptsEnabled();
                  r.ax = 0x1234;
                  r.flags = 0x0FFF;   // every flag it can
                }));
  pc::Regs r;
  r.flags = pc::kInterruptFlag | 0x0004;   // parity set on entry
  pc::Int(0x60, r);
  EXPECT_FALSE(flagInside);
  EXPECT_TRUE(pc::InterruptsEnabled());
  EXPECT_EQ(r.ax, 0x1234);
  // The handler also set sign (80h) and overflow (800h), which must not come through; parity and
  // the interrupt flag are the caller's own.
  EXPECT_EQ(r.flags, pc::kInterruptFlag | 0x0004 | pc::kCarryFlag | pc::kZeroFlag);
  // r still has the interrupt flag set from the first call, so this shows that the machine's own
  // state is restored, not the bit in r.
  pc::Cli();
  pc::Int(0x60, r);
  EXPECT_FALSE(pc::InterruptsEnabled()) << "the caller's flag comes back, whatever the handler did";
}

TEST(Interrupts, ChainingCallsTheSavedHandler) {
  pc::Boot(pc::Config{});
  std::vector<int> log;
  pc::FarPtr old = pc_test::Hook(0x61, log, 1);
  pc::SetVector(0x61, pc::RegisterNative("chain", [&log, old](pc::Regs& r) {
                  log.push_back(2);
                  // The saved address is called directly; Int 61h here would reach this same
                  // handler again without end.
                  pc::CallInterruptHandler(old, r);
                }));
  pc::Int(0x61, pc::Regs{});
  EXPECT_EQ(log, (std::vector<int>{2, 1}));
  EXPECT_EQ(old.segment, pc::kNativeSegment);
}

TEST(Interrupts, AVectorPointingAtNoHandlerEndsTheProgram) {
  struct Case {
    uint8_t vector;
    pc::FarPtr target;
    bool hardware;
  };
  // An address with no handler registered, a null vector, and a hardware interrupt: IRQ 3 arrives
  // at vector 0Bh, 8 + 3.
  for (Case c : {Case{0x62, pc::Far(0x1234, 0x0010), false}, Case{0x67, pc::Far(0, 0), false},
                 Case{0x0B, pc::Far(0x9000, 0x0000), true}}) {
    pc::Boot(pc::Config{});
    pc::SetVector(c.vector, c.target);
    pc_test::UnmaskAll();
    int code = rt::RunProgram([&c] {
      if (c.hardware) {
        pc::RequestIrq(3);
        // The request needs an interrupt point to be delivered at, which Poll supplies.
        pc::Poll();
      } else {
        pc::Int(c.vector, pc::Regs{});
      }
    });
    EXPECT_EQ(code, pc::kCrashExitCode) << int(c.vector);
  }
}

void Spin() {
  // Each port read costs machine time, so time moves on although the loop never returns; the
  // machine has to end the program from within the read.
  for (;;) pc::In(0x3DA);
}

// Shared by the tests that set rt::ExitProc, so each one clears it before its run.
bool exitProcedureRan = false;
void RecordingExit() { exitProcedureRan = true; }

TEST(ProgramEnd, StopAtEndsThroughTheExitChainWithCode0) {
  pc::Config config;
  config.stopAt = 300 * pc::kMillisecond;
  support::TestHost host;
  host.whenNoKey = pc::KeySupply::Later;   // a person at the keyboard who types nothing
  // Four ways to pass the time: port reads, one long delay, a blocking key read and repeated key
  // checks. The plus sign turns each lambda into a plain function pointer, giving the list a
  // single type.
  for (auto body : {+[] { Spin(); }, +[] { pc::Delay(10 * pc::kSecond); },
                    +[] { pc::Int(0x16, pc::Regs{.ax = 0x0000}); },
                    +[] { for (;;) pc::Int(0x16, pc::Regs{.ax = 0x0100}); }}) {
    pc::Boot(config, &host);
    exitProcedureRan = false;
    rt::ExitProc = RecordingExit;
    EXPECT_EQ(rt::RunProgram(body), 0);
    EXPECT_TRUE(exitProcedureRan);
    EXPECT_GE(pc::Now(), *config.stopAt);
    // The clock is read after the exit chain, so stopping and leaving together must take less than
    // a millisecond.
    EXPECT_LT(pc::Now(), *config.stopAt + pc::kMillisecond);
  }
}

TEST(ProgramEnd, QuitRequestEndsAtTheNextForegroundInterruptPoint) {
  pc::Boot(pc::Config{});
  // Only IRQ 0, the timer, stays unmasked.
  pc::Out(0x21, 0xFE);
  pc::Out(0x43, 0x36);   // a fast timer
  // Low byte, then high byte: a divisor of 1000h, or 4096, gives about 291 interrupts a second.
  pc::Out(0x40, 0x00);
  pc::Out(0x40, 0x10);
  bool handlerFinished = false;
  pc::SetVector(0x08, pc::RegisterNative("asks to quit", [&handlerFinished](pc::Regs&) {
                  pc::RequestQuit(5);
                  pc::Out(0x20, 0x20);   // an interrupt point inside the handler: not the end yet
                  handlerFinished = true;
                }));
  int code = rt::RunProgram(Spin);
  EXPECT_EQ(code, 5);
  EXPECT_TRUE(handlerFinished);
  // The handler sent its end of interrupt and returned before the program ended, so no interrupt
  // is left in service.
  EXPECT_EQ(pc::InService(), 0);
}

TEST(ProgramEnd, QuitIsNotHonouredWhileTheExitChainRuns) {
  pc::Boot(pc::Config{});
  exitProcedureRan = false;
  rt::ExitProc = [] {
    pc::RequestQuit(9);
    // The delay offers the second request a chance to be taken; if it were, the next line would
    // not run and the exit code would not stay 6.
    pc::Delay(pc::kMillisecond);
    exitProcedureRan = true;
  };
  EXPECT_EQ(rt::RunProgram([] { pc::RequestQuit(6); pc::Poll(); }), 6);
  EXPECT_TRUE(exitProcedureRan);
}

TEST(Clock, EventsRunInTimeOrderTiesInSchedulingOrderCancelledNever) {
  pc::Boot(pc::Config{});
  std::vector<int> ran;
  pc::Time t = pc::Now() + pc::kMillisecond;
  // Scheduled first but due last, so the expected order cannot come from scheduling order alone.
  pc::Schedule(t + 5, [&ran] { ran.push_back(3); });
  pc::Schedule(t, [&ran] { ran.push_back(1); });
  pc::EventId dropped = pc::Schedule(t, [&ran] { ran.push_back(99); });
  pc::Schedule(t, [&ran] { ran.push_back(2); });
  pc::Cancel(dropped);
  // Stops one time unit short of t, where no event may have run yet; the next delay passes both t
  // and t + 5.
  pc::Delay(pc::kMillisecond - 1);
  EXPECT_TRUE(ran.empty());
  pc::Delay(pc::kMillisecond);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(Clock, HeadlessTimeMovesOnlyAsTheProgramSpendsIt) {
  pc::Boot(pc::Config{});
  pc::Time start = pc::Now();
  for (int i = 0; i < 10; ++i) pc::Int(0x10, pc::Regs{.ax = 0x0F00});
  EXPECT_EQ(pc::Now(), start);
  pc::In(0x80);
  pc::Out(0x80, 1);
  EXPECT_EQ(pc::Now(), start + 2 * pc::kPortAccessCost);
  struct Case {
    pc::FarPtr to;
    uint32_t bytes;
    pc::Time cost;
  };
  // Cost depends on the bytes that fall at or above A0000h. 9FFF:000E is 9FFFEh, so two of its
  // four bytes lie below the border and two above.
  for (Case c : {Case{pc::Far(0xA000, 0), 64000, 64000 * pc::kDisplayByteCost},
                 Case{pc::Far(0x2000, 0), 64000, 0},
                 Case{pc::Far(0x9FFF, 0x000E), 4, 2 * pc::kDisplayByteCost},   // half in display memory
                 Case{pc::Far(0xB800, 0), 4000, 4000 * pc::kDisplayByteCost}}) {
    pc::Time before = pc::Now();
    pc::FillBytes(c.to, 1, c.bytes);
    EXPECT_EQ(pc::Now() - before, c.cost);
    before = pc::Now();
    // The source is ordinary memory, which costs nothing, so the destination alone sets the price.
    pc::MoveBytes(c.to, pc::Far(0x3000, 0), c.bytes);
    EXPECT_EQ(pc::Now() - before, c.cost);
  }
}

TEST(Ports, UnclaimedReadFFAndEveryAccessIsTraced) {
  pc::Boot(pc::Config{});
  pc::TracePorts(true);
  EXPECT_EQ(pc::In(0x300), 0xFF);
  pc::Out(0x300, 0x12);
  EXPECT_EQ(pc::In(0x300), 0xFF);
  uint8_t stored = 0;
  // Both ports share one stored byte, so the word write leaves 40h, its second byte. Reading then
  // gives 40h at 300h and 41h at 301h.
  pc::ClaimPorts(0x300, 2, [&stored](uint16_t port) { return uint8_t(stored + port - 0x300); },
                 [&stored](uint16_t, uint8_t v) { stored = v; });
  pc::OutW(0x300, 0x4050);
  EXPECT_EQ(pc::InW(0x300), 0x4140) << "low byte to 300h, then high byte to 301h";
  pc::ReleasePort(0x301);
  EXPECT_EQ(pc::In(0x301), 0xFF);
  const auto& trace = pc::PortTrace();
  // Word accesses count as two: three single ones, two for OutW, two for InW and the last read
  // make eight.
  ASSERT_EQ(trace.size(), 8u);
  // The time is taken from the entry itself, which leaves it out of the comparison.
  EXPECT_EQ(trace[1], (pc::PortAccess{trace[1].time, 0x300, 0x12, true}));
  EXPECT_EQ(trace[6], (pc::PortAccess{trace[6].time, 0x301, 0x41, false}));
  EXPECT_LT(trace[0].time, trace[1].time);
}

TEST(Multiplex, WindowsAndDpmiChecksFindNothingUnlessPretended) {
  struct Case {
    bool pretend;
    uint16_t ax;
    uint16_t expected;
  };
  // An unanswered check returns AX unchanged. Pretending answers 1687h, the DPMI check, with 0,
  // while the Windows checks 1600h and 160Ah stay unanswered.
  for (Case c : {Case{false, 0x1687, 0x1687}, Case{false, 0x1600, 0x1600}, Case{false, 0x160A, 0x160A},
                 Case{false, 0x4680, 0x4680}, Case{true, 0x1687, 0x0000}, Case{true, 0x1600, 0x1600},
                 Case{true, 0x160A, 0x160A}}) {
    pc::Config config;
    config.pretendDpmi = c.pretend;
    pc::Boot(config);
    EXPECT_EQ(pc::Int(0x2F, pc::Regs{.ax = c.ax}).ax, c.expected) << std::hex << c.ax << " " << c.pretend;
  }
}

}  // namespace

namespace {

// A wait that only polls, as for the music to reach a position, must let
// headless time run on to what ends it rather than spin at one instant.
TEST(IdleSpin, ALoopOfPollsWaitsForTheNextEvent) {
  pc::Boot(pc::Config{});
  bool reached = false;
  pc::Schedule(5 * pc::kSecond, [&reached] { reached = true; });
  long polls = 0;
  // The cap ends the test with a failure, not a hang, if time stands still.
  while (!reached && polls < 10'000'000) {
    pc::Poll();
    ++polls;
  }
  EXPECT_TRUE(reached);
  EXPECT_GE(pc::Now(), 5 * pc::kSecond);
  // Five seconds in under a million polls means that a poll moves time on by more than 5
  // microseconds on average.
  EXPECT_LT(polls, 1'000'000);
}

}  // namespace

namespace {


// A host whose sleep ends on input sleeps to the next event; any other is
// woken at the next millisecond for the input poll, or its keys would wait.
TEST(IdleSpin, ARealTimeWaitWakesForTheInputPollUnlessInputEndsTheSleep) {
  for (const bool endsOnInput : {false, true}) {
    // A real-time host that sleeps to each deadline it is given and notes it,
    // with the next event's time as the machine had it then.
    support::TestHost host;
    host.idleEndsOnInput = endsOnInput;
    std::vector<std::pair<pc::Time, pc::Time>> sleeps;   // (until, next event)
    host.onIdle = [&sleeps](pc::Time until) {
      sleeps.emplace_back(until, pc::NextEventTime());
      // Machine time is in nanoseconds here; the real sleep lets the host's clock reach the
      // deadline.
      std::this_thread::sleep_for(std::chrono::nanoseconds(until - pc::Now()));
    };
    pc::Config config;
    config.pacing = pc::Pacing::RealTime;
    pc::Boot(config, &host);
    for (int wait = 0; wait < 20; ++wait) pc::IdleUntilNextEvent();
    ASSERT_FALSE(sleeps.empty());
    for (const auto& [until, nextEvent] : sleeps) {
      if (endsOnInput) {
        EXPECT_EQ(until, nextEvent);
      } else {
        EXPECT_LE(until, nextEvent);
        // A wait may end early only on a whole millisecond, where the input poll is due, and never
        // after the next event.
        EXPECT_TRUE(until == nextEvent || until % pc::kMillisecond == 0) << until;
      }
    }
    if (!endsOnInput) {
      // A refresh lasts 14 ms: most of these sleeps end at an input poll.
      EXPECT_GT(std::count_if(sleeps.begin(), sleeps.end(), [](const auto& s) { return s.first < s.second; }),
                10);
    }
  }
}

}  // namespace
