// The interrupt-controller pair: masks, end of interrupt, priorities, nesting.
#include <gtest/gtest.h>

#include <vector>

#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/pic.h"
#include "pc/ports.h"
#include "support/test_machine.h"

namespace {

constexpr uint8_t kVectorOfLine[16] = {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
                                       0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77};

void EndOfInterrupt(int line) {
  if (line >= 8) pc::Out(0xA0, 0x20);
  pc::Out(0x20, 0x20);
}

// Boots with every line open and a handler on each that logs its line and
// acknowledges it (unless `acknowledge` is false).
struct Lines {
  std::vector<int> log;
  explicit Lines(bool acknowledge = true) {
    pc::Boot(pc::Config{});
    pc::Cli();
    pc_test::UnmaskAll();
    pc::Out(0x21, 0x01);   // the timer stays quiet
    for (int line = 0; line < 16; ++line) {
      if (line == 2) continue;
      pc_test::Hook(kVectorOfLine[line], log, line, [line, acknowledge] {
        if (acknowledge) EndOfInterrupt(line);
      });
    }
  }
};

TEST(Pic, MaskRegistersReadBack) {
  pc::Boot(pc::Config{});
  pc::Out(0x21, 0x5A);
  pc::Out(0xA1, 0xC3);
  EXPECT_EQ(pc::In(0x21), 0x5A);
  EXPECT_EQ(pc::In(0xA1), 0xC3);
  EXPECT_EQ(pc::MasterMask(), 0x5A);
  EXPECT_EQ(pc::SlaveMask(), 0xC3);
}

TEST(Pic, PendingLinesGoInPriorityOrderSlaveLinesInPlaceOfLine2) {
  Lines lines;
  for (int line : {7, 3, 12, 9, 1, 15, 4}) pc::RequestIrq(uint8_t(line));
  pc::Sti();
  EXPECT_EQ(lines.log, (std::vector<int>{1, 9, 12, 15, 3, 4, 7}));
  EXPECT_EQ(pc::InService(), 0);
  EXPECT_EQ(pc::Pending(), 0);
}

TEST(Pic, NoSecondDeliveryBeforeEndOfInterrupt) {
  Lines lines(false);
  pc::Sti();
  pc::RequestIrq(5);
  pc::Poll();
  EXPECT_EQ(lines.log, std::vector<int>{5});
  pc::RequestIrq(5);
  pc::RequestIrq(6);   // lower priority: waits as well
  pc::Poll();
  EXPECT_EQ(lines.log, std::vector<int>{5});
  EXPECT_EQ(pc::InService(), 1 << 5);
  pc::Out(0x20, 0x65);   // specific end of interrupt for line 5
  EXPECT_EQ(lines.log, (std::vector<int>{5, 5}));
  pc::Out(0x20, 0x20);   // non-specific: the highest in service, 5 again
  EXPECT_EQ(lines.log, (std::vector<int>{5, 5, 6}));
}

TEST(Pic, RaisedTwiceBeforeDeliveryIsOneRequest) {
  Lines lines;
  pc::RequestIrq(4);
  pc::RequestIrq(4);
  pc::Sti();
  EXPECT_EQ(lines.log, std::vector<int>{4});
}

TEST(Pic, MaskedLineIsHeldUntilUnmasked) {
  struct Case {
    int line;
    uint16_t maskPort;
    uint8_t maskBit;
  };
  for (Case c : {Case{1, 0x21, 0x02}, Case{10, 0xA1, 0x04}, Case{10, 0x21, 0x04}}) {
    Lines lines;
    pc::Out(c.maskPort, uint8_t(pc::In(c.maskPort) | c.maskBit));
    pc::Sti();
    pc::RequestIrq(uint8_t(c.line));
    pc::Poll();
    EXPECT_TRUE(lines.log.empty()) << c.line;
    EXPECT_NE(pc::Pending(), 0);
    pc::Out(c.maskPort, uint8_t(pc::In(c.maskPort) & ~c.maskBit));
    EXPECT_EQ(lines.log, std::vector<int>{c.line}) << c.line;
  }
}

TEST(Pic, InterruptFlagHoldsDeliveryAndHandlersNestWhenTheyEnable) {
  std::vector<int> log;
  pc::Boot(pc::Config{});
  pc_test::UnmaskAll();
  pc::Out(0x21, 0x01);
  // Line 5's handler enables interrupts: line 3 (higher) nests, line 6 (lower) waits.
  pc_test::Hook(0x0D, log, 5, [&log] {
    EXPECT_FALSE(pc::InterruptsEnabled());
    pc::RequestIrq(3);
    pc::RequestIrq(6);
    pc::Sti();
    log.push_back(50);
    pc::Out(0x20, 0x20);
  });
  pc_test::Hook(0x0B, log, 3, [] { pc::Out(0x20, 0x20); });
  pc_test::Hook(0x0E, log, 6, [] { pc::Out(0x20, 0x20); });
  pc::Cli();
  pc::RequestIrq(5);
  pc::Poll();
  EXPECT_TRUE(log.empty());
  pc::Sti();
  EXPECT_EQ(log, (std::vector<int>{5, 3, 50, 6}));
  EXPECT_TRUE(pc::InterruptsEnabled());
}

TEST(Pic, Line2IsTheCascadeLine9TakesItsPlaceThroughInt0Ah) {
  std::vector<int> log;
  pc::Boot(pc::Config{});
  pc_test::UnmaskAll();
  pc::Out(0x21, 0x01);
  // A program's handler for the PC's line 2, as on an XT; the BIOS's int 71h passes line 9 on.
  pc_test::Hook(0x0A, log, 2, [] { pc::Out(0x20, 0x20); });
  pc::RequestIrq(2);
  pc::Poll();
  EXPECT_EQ(log, std::vector<int>{2});
  EXPECT_EQ(pc::InService(), 0);
}

TEST(Pic, UnhandledLinesAreAcknowledgedByTheBios) {
  pc::Boot(pc::Config{});
  pc_test::UnmaskAll();
  for (int line : {3, 5, 7, 10, 11, 15}) pc::RequestIrq(uint8_t(line));
  pc::Poll();
  EXPECT_EQ(pc::InService(), 0);
  EXPECT_EQ(pc::Pending(), 0);
}

}  // namespace
