// The machine's trace: what each kind of event carries, in the order the
// machine does things, and that the tests' port trace shares its sink.
#include <gtest/gtest.h>

#include <vector>

#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/pic.h"
#include "pc/ports.h"
#include "pc/trace.h"
#include "support/test_machine.h"

namespace {

using pc::TraceEvent;
using pc::TraceKind;

struct Recorder : pc::TraceSink {
  std::vector<TraceEvent> events;
  void Record(const TraceEvent& event) override { events.push_back(event); }
  // The events without their times, and whether the times never go back.
  std::vector<TraceEvent> Untimed() const {
    std::vector<TraceEvent> untimed = events;
    for (TraceEvent& e : untimed) e.time = 0;
    return untimed;
  }
  bool InTimeOrder() const {
    for (size_t i = 1; i < events.size(); ++i) {
      if (events[i].time < events[i - 1].time) return false;
    }
    return true;
  }
};

TraceEvent Event(TraceKind kind, uint16_t where, uint32_t value) { return {0, kind, where, value}; }

TEST(Trace, PortsAndSoftwareInterruptsWithTheirRegisters) {
  pc::Boot(pc::Config{});
  Recorder recorder;
  pc::SetTraceSink(&recorder);
  pc::SetVector(0x60, pc::RegisterNative("test", [](pc::Regs& r) { r.ax = pc::In(0x21); }));
  pc::Out(0x21, 0x5A);
  pc::Regs r;
  r.ax = 0x1234;
  r.bx = 0x5678;
  r.cx = 0x9ABC;
  r.dx = 0xDEF0;
  pc::Int(0x60, r);
  pc::SetTraceSink(nullptr);
  pc::Out(0x21, 0x00);

  TraceEvent interrupt = Event(TraceKind::Int, 0x60, 0x1234);
  interrupt.bx = 0x5678;
  interrupt.cx = 0x9ABC;
  interrupt.dx = 0xDEF0;
  EXPECT_EQ(recorder.Untimed(), (std::vector<TraceEvent>{Event(TraceKind::Out, 0x21, 0x5A), interrupt,
                                                         Event(TraceKind::In, 0x21, 0x5A)}));
  // A software interrupt costs no time; each port access costs its own.
  EXPECT_EQ(recorder.events[1].time, recorder.events[0].time);
  EXPECT_EQ(recorder.events[2].time, recorder.events[0].time + pc::kPortAccessCost);
}

// The sound interrupt's pattern on a slave line, with the timer's tick
// arriving meanwhile: delivery with line and vector, each end of interrupt
// after the write that commands it, with the line it ends.
TEST(Trace, HardwareInterruptsAndTheirEndsCarryTheirLines) {
  pc::Boot(pc::Config{});
  pc::Cli();
  pc_test::UnmaskAll();
  pc::Out(0x21, 0x01);   // the timer stays quiet
  pc::SetVector(0x72, pc::RegisterNative("line 10", [](pc::Regs&) {
                  pc::Out(0xA0, 0x20);
                  pc::Out(0x20, 0x20);
                }));
  Recorder recorder;
  pc::SetTraceSink(&recorder);
  pc::RequestIrq(10);
  pc::Sti();
  pc::Out(0x20, 0x63);   // a specific end of interrupt for a line not in service
  pc::SetTraceSink(nullptr);

  EXPECT_EQ(recorder.Untimed(), (std::vector<TraceEvent>{
                                    Event(TraceKind::Irq, 0x72, 10),
                                    Event(TraceKind::Out, 0xA0, 0x20),
                                    Event(TraceKind::Eoi, 0xA0, 10),
                                    Event(TraceKind::Out, 0x20, 0x20),
                                    Event(TraceKind::Eoi, 0x20, 2),
                                    Event(TraceKind::Out, 0x20, 0x63),
                                    Event(TraceKind::Eoi, 0x20, pc::kNoLine),
                                }));
  EXPECT_TRUE(recorder.InTimeOrder());
}

TEST(Trace, TheTimersTickThroughTheBiosIsDeliveredAndEnded) {
  pc::Boot(pc::Config{});
  Recorder recorder;
  pc::SetTraceSink(&recorder);
  const pc::Time tick = 65536 * pc::kSecond / 1193180 + pc::kMillisecond;
  while (pc::Now() < tick) pc::Poll();
  pc::SetTraceSink(nullptr);

  std::vector<TraceEvent> untimed = recorder.Untimed();
  // The BIOS's int 08h passes the tick on to int 1Ch, whose registers the test does not fix.
  ASSERT_EQ(untimed.size(), 4u);
  untimed[1].value = untimed[1].bx = untimed[1].cx = untimed[1].dx = 0;
  EXPECT_EQ(untimed, (std::vector<TraceEvent>{Event(TraceKind::Irq, 0x08, 0), Event(TraceKind::Int, 0x1C, 0),
                                              Event(TraceKind::Out, 0x20, 0x20), Event(TraceKind::Eoi, 0x20, 0)}));
}

TEST(Trace, ThePortTraceIsTheTracesPortsAndGivesBackTheSink) {
  pc::Boot(pc::Config{});
  Recorder recorder;
  pc::SetTraceSink(&recorder);
  pc::TracePorts(false);
  EXPECT_EQ(pc::CurrentTraceSink(), &recorder) << "turning off a port trace that is not on leaves the sink";
  pc::TracePorts(true);
  pc::Out(0x21, 0x12);
  pc::Regs r;
  pc::Int(0x11, r);
  pc::TracePorts(false);
  EXPECT_EQ(pc::CurrentTraceSink(), nullptr);
  EXPECT_TRUE(recorder.events.empty());
  ASSERT_EQ(pc::PortTrace().size(), 1u);
  EXPECT_EQ(pc::PortTrace()[0], (pc::PortAccess{pc::PortTrace()[0].time, 0x21, 0x12, true}));

  pc::SetTraceSink(&recorder);
  pc::Boot(pc::Config{});
  EXPECT_EQ(pc::CurrentTraceSink(), nullptr) << "a new machine starts untraced";
}

}  // namespace
