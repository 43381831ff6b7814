// The run-time's console: text at the cursor in the current colours, line
// ends and scrolling on the 80 x 25 screen, and the UTF-8 mirror for the terminal.
#include <set>
#include <string>

#include "pc/cp437.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "rt/runtime.h"
#include "support/dos_machine.h"
#include "support/test_host.h"

namespace {

using namespace pc_dos_test;

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override { pc::Boot(pc::Config{}, &host_); }

  static uint8_t CharAt(int column, int row) { return pc::PeekB(pc::kTextSegment, uint16_t((row * 80 + column) * 2)); }
  static uint8_t AttrAt(int column, int row) {
    return pc::PeekB(pc::kTextSegment, uint16_t((row * 80 + column) * 2 + 1));
  }
  static std::string RowText(int row, int columns = 80) {
    std::string text;
    for (int column = 0; column < columns; ++column) text += char(CharAt(column, row));
    return text;
  }

  support::TestHost host_;
};

TEST_F(ConsoleTest, TextGoesAtTheCursorInTheCurrentColours) {
  rt::TextBackground(1);
  rt::TextColor(14);
  EXPECT_EQ(rt::TextAttr(), 0x1E);
  rt::TextColor(128 + 4);   // blink keeps the background
  EXPECT_EQ(rt::TextAttr(), 0x94);
  rt::TextColor(14);
  rt::GotoXY(5, 3);
  rt::Write("Hi");
  EXPECT_EQ(CharAt(4, 2), 'H');
  EXPECT_EQ(CharAt(5, 2), 'i');
  EXPECT_EQ(AttrAt(4, 2), 0x1E);
  EXPECT_EQ(rt::WhereX(), 7);
  EXPECT_EQ(rt::WhereY(), 3);
  EXPECT_EQ(pc::CaptureFrame().cursorColumn, 6);   // the hardware cursor follows

  rt::GotoXY(81, 1);   // outside the screen: the cursor stays
  EXPECT_EQ(rt::WhereX(), 7);

  rt::ClrScr();
  EXPECT_EQ(rt::WhereX(), 1);
  EXPECT_EQ(rt::WhereY(), 1);
  EXPECT_EQ(CharAt(4, 2), ' ');
  EXPECT_EQ(AttrAt(79, 24), 0x1E);
}

TEST_F(ConsoleTest, LinesWrapAndTheScreenScrollsAtTheBottom) {
  rt::GotoXY(1, 24);
  rt::Write("top");
  rt::GotoXY(79, 25);
  rt::TextBackground(2);
  rt::Write("xyz");   // x y fill the last row; z wraps, scrolling the screen
  EXPECT_EQ(RowText(22, 3), "top");
  EXPECT_EQ(CharAt(78, 23), 'x');
  EXPECT_EQ(CharAt(79, 23), 'y');
  EXPECT_EQ(CharAt(0, 24), 'z');
  EXPECT_EQ(AttrAt(40, 24), 0x27);   // the new row in the current colours
  EXPECT_EQ(rt::WhereX(), 2);
  EXPECT_EQ(rt::WhereY(), 25);

  rt::WriteLn();
  EXPECT_EQ(CharAt(0, 23), 'z');
  EXPECT_EQ(rt::WhereX(), 1);
  EXPECT_EQ(rt::WhereY(), 25);
  rt::Write("ab\bc");   // backspace moves back, the next character overwrites
  EXPECT_EQ(RowText(24, 3), "ac ");
}

TEST_F(ConsoleTest, TheTerminalGetsTheTextAsUtf8Lines) {
  rt::Write("Caf\x82 \xB0\x01");
  rt::WriteLn(" ok");
  rt::Write("PROGRAM HALTED.\x07");
  rt::WriteLn();
  rt::GotoXY(10, 10);
  rt::Write("menu");
  rt::GotoXY(10, 12);   // the next text on another row starts a new terminal line
  rt::Write("item");
  rt::Write(" more");   // the same row goes on
  rt::GotoXY(1, 25);
  rt::Write(std::string(85, '-'));   // wraps and scrolls: a new line in the terminal
  EXPECT_EQ(host_.console,
            "Caf\u00E9 \u2591\u263A ok\n"
            "PROGRAM HALTED.\n"
            "menu\n"
            "item more\n" +
                std::string(80, '-') + "\n-----");
  EXPECT_EQ(RowText(0, 16), "PROGRAM HALTED. ");   // the bell is no glyph (the screen scrolled once)
}

TEST_F(ConsoleTest, NumbersFollowPascalsFormats) {
  struct Fixed {
    rt::Extended value;
    int width, decimals;
    const char* text;
  };
  for (const Fixed& f : {Fixed{rt::Single(3.2), 4, 2, "3.20"}, Fixed{rt::Single(3.001), 4, 2, "3.00"},
                         Fixed{-1.5, 6, 1, "  -1.5"}, Fixed{-0.001, 5, 2, " 0.00"}, Fixed{12.5, 1, 0, "13"}, Fixed{-0.125, 1, 2, "-0.13"},
                         Fixed{123.456, 3, 2, "123.46"}}) {
    EXPECT_EQ(rt::FormatFixed(f.value, f.width, f.decimals), f.text) << double(f.value);
  }
  EXPECT_EQ(rt::FormatInt(-10), "-10");
  EXPECT_EQ(rt::FormatInt(5, 3), "  5");
  EXPECT_EQ(rt::FormatInt(12345, 3), "12345");
}

TEST_F(ConsoleTest, ReadKeyGivesZeroThenTheScanCodeForKeysWithoutACharacter) {
  EXPECT_FALSE(rt::KeyPressed());
  pc::KeyboardReceive(std::vector<uint8_t>{0x3B, 0xBB, 0x1E, 0x9E});   // F1, then 'a'
  pc::Poll();
  EXPECT_TRUE(rt::KeyPressed());
  EXPECT_EQ(rt::ReadKey(), 0);
  EXPECT_TRUE(rt::KeyPressed());   // the scan code is still to come
  EXPECT_EQ(rt::ReadKey(), 0x3B);
  EXPECT_EQ(rt::ReadKey(), 'a');
  EXPECT_FALSE(rt::KeyPressed());
}

TEST_F(ConsoleTest, SoundProgramsTimerCounterTwoAndTheSpeakerGate) {
  pc::TracePorts(true);
  rt::Sound(1000);
  rt::NoSound();
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  for (const pc::PortAccess& access : pc::PortTrace())
    if (access.write) writes.push_back({access.port, access.value});
  ASSERT_EQ(writes.size(), 5u);
  EXPECT_EQ(writes[0], (std::pair<uint16_t, uint8_t>{0x43, 0xB6}));
  EXPECT_EQ(writes[1], (std::pair<uint16_t, uint8_t>{0x42, 1193 & 0xFF}));
  EXPECT_EQ(writes[2], (std::pair<uint16_t, uint8_t>{0x42, 1193 >> 8}));
  EXPECT_EQ(writes[3].first, 0x61);
  EXPECT_EQ(writes[3].second & 3, 3);
  EXPECT_EQ(writes[4].first, 0x61);
  EXPECT_EQ(writes[4].second & 3, 0);
  pc::TracePorts(false);
}

TEST(Cp437, EveryCharacterIsItsOwnGlyph) {
  std::set<char32_t> seen;
  for (int c = 1; c < 256; ++c) {
    const char32_t u = pc::Cp437ToUnicode(uint8_t(c));
    EXPECT_TRUE(seen.insert(u).second) << "character " << c << " repeats U+" << std::hex << unsigned(u);
    EXPECT_GE(u, 0x20u) << c;
  }
  EXPECT_EQ(pc::Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(pc::Cp437ToUnicode(0x41), U'A');
  EXPECT_EQ(pc::Cp437ToUnicode(0x0D), U'\u266A');
  EXPECT_EQ(pc::Cp437ToUnicode(0x7F), U'\u2302');
  EXPECT_EQ(pc::Cp437ToUnicode(0xC9), U'\u2554');
  EXPECT_EQ(pc::Cp437ToUnicode(0xE1), U'\u00DF');
  EXPECT_EQ(pc::Cp437ToUnicode(0xFF), U'\u00A0');
  EXPECT_EQ(pc::Cp437ToUtf8("\x9B\xDB"), "\u00A2\u2588");
}

}  // namespace
