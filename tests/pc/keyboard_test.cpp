// The keyboard controller's queue behind port 60h, the BIOS's translation
// into the key buffer, and int 16h's waits.
#include <gtest/gtest.h>

#include <vector>

#include "pc/cpu.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/ports.h"
#include "support/test_host.h"

namespace {

uint16_t ReadKey() { return pc::Int(0x16, pc::Regs{.ax = 0x0000}).ax; }

TEST(KeyboardController, CodesQueueBehindPort60hWhileLine1IsMasked) {
  pc::Boot(pc::Config{});
  pc::Out(0x21, uint8_t(pc::In(0x21) | 0x02));
  pc::KeyboardReceive(std::vector<uint8_t>{0x1E, 0x9E, 0x01});
  pc::Poll();
  EXPECT_EQ(pc::BiosKeysWaiting(), 0u);
  EXPECT_EQ(pc::KeyboardQueued(), 3u);
  EXPECT_EQ(pc::In(0x60), 0x1E);
  EXPECT_EQ(pc::In(0x60), 0x9E);
  EXPECT_EQ(pc::In(0x60), 0x01);
  EXPECT_EQ(pc::KeyboardQueued(), 0u);
  EXPECT_EQ(pc::In(0x60), 0x01) << "with nothing queued the port keeps the last code";
  EXPECT_EQ(pc::BiosKeysWaiting(), 0u);
}

TEST(KeyboardController, QueuedCodesReachTheBiosOnceTheLineIsUnmasked) {
  pc::Boot(pc::Config{});
  pc::Out(0x21, uint8_t(pc::In(0x21) | 0x02));
  pc::KeyboardReceive(std::vector<uint8_t>{0x02, 0x82, 0x03, 0x83, 0x04, 0x84});
  pc::Delay(100 * pc::kMillisecond);
  EXPECT_EQ(pc::In(0x60), 0x02) << "masked: the oldest code still shows";
  pc::Out(0x21, uint8_t(pc::In(0x21) & ~0x02));
  EXPECT_EQ(pc::KeyboardQueued(), 0u);
  EXPECT_EQ(pc::BiosKeysWaiting(), 2u);
  EXPECT_EQ(ReadKey(), 0x0332);
  EXPECT_EQ(ReadKey(), 0x0433);
}

TEST(BiosKeyboard, ScanCodesBecomeKeysOfTheUsLayout) {
  struct Case {
    std::vector<uint8_t> codes;
    uint16_t key;
  };
  const Case cases[] = {
      {{0x1E, 0x9E}, 0x1E61},               // a
      {{0x2A, 0x1E, 0x9E, 0xAA}, 0x1E41},   // Shift+a
      {{0x3A, 0xBA, 0x1E}, 0x1E41},         // Caps Lock, a
      {{0x3A, 0xBA, 0x2A, 0x1E}, 0x1E61},   // Caps Lock, Shift+a
      {{0x1D, 0x1E, 0x9D}, 0x1E01},         // Ctrl+a
      {{0x38, 0x1E, 0xB8}, 0x1E00},         // Alt+a
      {{0x02}, 0x0231},                     // main-row 1
      {{0x2A, 0x02}, 0x0221},               // !
      {{0x01}, 0x011B},                     // Esc
      {{0x1C}, 0x1C0D},                     // Enter
      {{0x3B, 0xBB}, 0x3B00},               // F1
      {{0x2A, 0x3B}, 0x5400},               // Shift+F1
      {{0x4F}, 0x4F31},                     // keypad 1 (Num Lock is on at boot)
      {{0x45, 0xC5, 0x4F}, 0x4F00},         // Num Lock off: keypad 1 is End
      {{0xE0, 0x48, 0xE0, 0xC8}, 0x4800},   // grey cursor up
      {{0xE0, 0x2A, 0xE0, 0x4F}, 0x4F00},   // grey End, with the fake shift before it
      {{0xE0, 0x35}, 0x352F},               // grey /
  };
  for (const Case& c : cases) {
    pc::Boot(pc::Config{});
    pc::KeyboardReceive(c.codes);
    pc::Poll();
    ASSERT_EQ(pc::BiosKeysWaiting(), 1u) << std::hex << c.key;
    EXPECT_EQ(ReadKey(), c.key);
  }
}

TEST(BiosKeyboard, AFullBufferDropsFurtherKeys) {
  pc::Boot(pc::Config{});
  for (int i = 0; i < 20; ++i) {
    pc::KeyboardReceive(uint8_t(0x10 + i % 10));
    pc::Poll();
  }
  ASSERT_EQ(pc::BiosKeysWaiting(), 15u);
  EXPECT_EQ(ReadKey(), 0x1071);   // q, the first
  for (int i = 1; i < 15; ++i) ReadKey();
  EXPECT_EQ(pc::BiosKeysWaiting(), 0u);
}

TEST(BiosKeyboard, KeyCheckReportsWithoutTaking) {
  pc::Boot(pc::Config{});
  pc::Regs none = pc::Int(0x16, pc::Regs{.ax = 0x0100});
  EXPECT_TRUE(none.zero());
  EXPECT_EQ(none.ax, 0x0100);
  pc::KeyboardReceive(0x39);
  pc::Poll();
  for (int i = 0; i < 2; ++i) {
    pc::Regs waiting = pc::Int(0x16, pc::Regs{.ax = 0x0100});
    EXPECT_FALSE(waiting.zero());
    EXPECT_EQ(waiting.ax, 0x3920);
  }
  EXPECT_EQ(ReadKey(), 0x3920);
  EXPECT_EQ(pc::Int(0x16, pc::Regs{.ax = 0x0200}).al() & 0x20, 0x20) << "Num Lock on";
}

// Types `keys` one scan code per request, and says none will come when it has
// none left.
support::TestHost TypingHost(std::vector<uint8_t> keys) {
  support::TestHost host;
  host.keyWanted = [keys, next = size_t(0)]() mutable {
    if (next == keys.size()) return pc::KeySupply::Never;
    pc::KeyboardReceive(keys[next++]);
    return pc::KeySupply::Typed;
  };
  return host;
}

TEST(BiosKeyboard, AWaitTakesTheHostsKeysThenEndsWhenNoneWillCome) {
  support::TestHost host = TypingHost({0x02, 0x03});
  pc::Boot(pc::Config{}, &host);
  EXPECT_EQ(ReadKey(), 0x0231);
  EXPECT_EQ(ReadKey(), 0x0332);
  try {
    ReadKey();
    FAIL() << "the wait returned";
  } catch (const pc::ProgramEnd& end) {
    EXPECT_EQ(end.code, pc::kKeyWaitExitCode);
  }
}

TEST(BiosKeyboard, WithoutAHostAKeyWaitEnds) {
  pc::Boot(pc::Config{});
  EXPECT_THROW(ReadKey(), pc::ProgramEnd);
}

TEST(BiosKeyboard, SpinningOnTheKeyCheckWithNoKeyToComeEnds) {
  support::TestHost host = TypingHost({});
  pc::Boot(pc::Config{}, &host);
  int checks = 0;
  try {
    while (pc::Int(0x16, pc::Regs{.ax = 0x0100}).zero()) ++checks;
    FAIL() << "a key appeared";
  } catch (const pc::ProgramEnd& end) {
    EXPECT_EQ(end.code, pc::kKeyWaitExitCode);
  }
  // Only a second of nothing but checks ends it, and the waiting costs few of them.
  EXPECT_GE(pc::Now(), pc::kUnansweredKeyPatience);
  EXPECT_LT(checks, 2000);
}

TEST(BiosKeyboard, AKeyCheckLoopWaitsForAKeyThatComesLater) {
  // The host types one key when 0.5 s of virtual time have passed.
  support::TestHost host;
  bool typed = false;
  host.onPoll = [&typed] {
    if (!typed && pc::Now() >= pc::kSecond / 2) {
      typed = true;
      pc::KeyboardReceive(0x1C);
    }
  };
  host.keyWanted = [&typed] { return typed ? pc::KeySupply::Never : pc::KeySupply::Later; };
  pc::Boot(pc::Config{}, &host);
  while (pc::Int(0x16, pc::Regs{.ax = 0x0100}).zero()) {
  }
  EXPECT_GE(pc::Now(), pc::kSecond / 2);
  EXPECT_LT(pc::Now(), pc::kSecond / 2 + 2 * pc::kMillisecond);
  EXPECT_EQ(ReadKey(), 0x1C0D);
}

}  // namespace
