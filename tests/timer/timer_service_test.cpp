// The timer service's programming of counter 0, its chaining to the previous
// clock handler and its removal, seen on the port trace.
#include <gtest/gtest.h>

#include <vector>

#include "pc/clock.h"
#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/pic.h"
#include "pc/pit.h"
#include "pc/ports.h"
#include "timer/timer.h"

namespace {

using pc::PortAccess;

// A machine whose clock vector points at a stand-in for the BIOS handler,
// which records where in the port trace each of its calls fell.
class TimerServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    pc::Boot(pc::Config{});
    timer::InitTimerService();
    previous_ = pc::RegisterNative("test: previous clock handler", [this](pc::Regs&) {
      previousCallsAt_.push_back(pc::PortTrace().size());
      pc::PokeD(pc::kBiosDataSegment, pc::kBiosTickOffset,
                pc::PeekD(pc::kBiosDataSegment, pc::kBiosTickOffset) + 1);
      pc::Out(0x20, 0x20);
      if (raiseKeyboardLine_) {
        raiseKeyboardLine_ = false;
        pc::RequestIrq(1);
      }
    });
    pc::SetVector(0x08, previous_);
    pc::TracePorts(true);
    pc::ClearPortTrace();
  }
  void TearDown() override { pc::TracePorts(false); }

  std::vector<PortAccess> WritesTo(uint16_t port) const {
    std::vector<PortAccess> writes;
    for (const PortAccess& a : pc::PortTrace())
      if (a.write && a.port == port) writes.push_back(a);
    return writes;
  }
  std::vector<std::pair<uint16_t, uint8_t>> PitWrites() const {
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    for (const PortAccess& a : pc::PortTrace())
      if (a.write && (a.port == 0x40 || a.port == 0x43)) writes.emplace_back(a.port, a.value);
    return writes;
  }

  pc::FarPtr previous_;
  std::vector<size_t> previousCallsAt_;   // trace length when the previous handler ran
  bool raiseKeyboardLine_ = false;        // the previous handler raises line 1 once
};

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

TEST_F(TimerServiceTest, RateSixLoads2255AndPassesEveryTickOn) {
  timer::InstallTimer(6);
  EXPECT_EQ(PitWrites(), (Writes{{0x43, 0x36}, {0x40, 0xCF}, {0x40, 0x08}}));
  EXPECT_EQ(pc::PitDivisor(0), 2255u);
  EXPECT_NE(pc::GetVector(0x08), previous_);

  pc::ClearPortTrace();
  const uint32_t before = timer::ReadTickCount();
  pc::Delay(pc::kSecond);
  const uint32_t ticks = timer::ReadTickCount() - before;
  EXPECT_NEAR(double(ticks), 529.13, 1.0);
  EXPECT_EQ(previousCallsAt_.size(), ticks);
  // Each tick acknowledged once, by the previous handler alone.
  EXPECT_EQ(WritesTo(0x20).size(), ticks);
}

TEST_F(TimerServiceTest, Rate1000PassesOnOneTickIn55AndAcknowledgesTheOthers) {
  timer::InstallTimer(1000);
  EXPECT_EQ(pc::PitDivisor(0), 1193u);
  pc::ClearPortTrace();
  pc::Delay(pc::kSecond / 5);

  // Between two calls of the previous handler this service acknowledges 54
  // ticks itself; the passed-on tick is acknowledged by that handler only.
  ASSERT_GE(previousCallsAt_.size(), 3u);
  const std::vector<PortAccess>& trace = pc::PortTrace();
  size_t ours = 0, call = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    if (!trace[i].write || trace[i].port != 0x20) continue;
    if (call < previousCallsAt_.size() && i == previousCallsAt_[call]) {
      EXPECT_EQ(ours, 54u) << "before call " << call;
      ours = 0;
      ++call;
    } else {
      ++ours;
    }
  }
  EXPECT_EQ(call, previousCallsAt_.size());
}

TEST_F(TimerServiceTest, AnInterruptRaisedDuringATickIsTakenBeforeTheHandlerReturns) {
  int depthSeen = 0;
  pc::SetVector(0x09, pc::RegisterNative("test: keyboard line", [&](pc::Regs&) {
                  depthSeen = pc::HardwareInterruptDepth();
                  pc::Out(0x20, 0x20);
                }));
  timer::InstallTimer(6);
  raiseKeyboardLine_ = true;
  pc::Delay(pc::kSecond / 100);
  // Nested inside the clock interrupt, which enables interrupts before it returns.
  EXPECT_EQ(depthSeen, 2);
}

TEST_F(TimerServiceTest, SecondInstallIsIgnored) {
  timer::InstallTimer(6);
  const pc::FarPtr hooked = pc::GetVector(0x08);
  pc::ClearPortTrace();
  timer::InstallTimer(1000);
  EXPECT_TRUE(PitWrites().empty());
  EXPECT_EQ(pc::GetVector(0x08), hooked);
  EXPECT_EQ(pc::PitDivisor(0), 2255u);
}

TEST_F(TimerServiceTest, RemoveLoads65535AndRestoresTheVectorOnce) {
  timer::InstallTimer(6);
  pc::ClearPortTrace();
  timer::RemoveTimer();
  EXPECT_EQ(PitWrites(), (Writes{{0x43, 0x36}, {0x40, 0xFF}, {0x40, 0xFF}}));
  EXPECT_EQ(pc::PitDivisor(0), 65535u);
  EXPECT_EQ(pc::GetVector(0x08), previous_);

  pc::ClearPortTrace();
  timer::RemoveTimer();
  EXPECT_TRUE(PitWrites().empty());
  EXPECT_EQ(pc::GetVector(0x08), previous_);
}

TEST_F(TimerServiceTest, RemoveWithoutInstallDoesNothing) {
  timer::RemoveTimer();
  EXPECT_TRUE(PitWrites().empty());
  EXPECT_EQ(pc::GetVector(0x08), previous_);
}

TEST_F(TimerServiceTest, ReadTickCountLetsDueEventsRunFirst) {
  pc::PokeD(pc::kBiosDataSegment, pc::kBiosTickOffset, 0x0000FFFF);
  pc::Schedule(pc::Now(), [] { pc::PokeD(pc::kBiosDataSegment, pc::kBiosTickOffset, 0x00010000); });
  EXPECT_EQ(timer::ReadTickCount(), 0x00010000u);
}

}  // namespace
