// The scan codes typed for the keys the program reads, by script name and by
// the host keyboard's HID usage (SDL's scan codes).
#include <gtest/gtest.h>

#include "host/view/scan_codes.h"

namespace host {
namespace {

// Checks the two ways to a scan code, by name and by HID usage, against one table, so that both
// must agree on each key. PressCodes and ReleaseCodes then turn such a code into the bytes a
// keyboard sends. Lookups give an optional, empty for a key that is not known.
TEST(ScanCodes, KeysTheProgramReads) {
  const struct {
    const char* name;
    int usage;
    uint8_t code;
    bool extended;
  } cases[] = {
      {"1", 30, 0x02, false},   {"2", 31, 0x03, false},     {"3", 32, 0x04, false},
      {"9", 38, 0x0A, false},   {"0", 39, 0x0B, false},     {"F1", 58, 0x3B, false},
      {"F10", 67, 0x44, false}, {"F11", 68, 0x57, false},   {"F12", 69, 0x58, false},
      {"ESC", 41, 0x01, false}, {"ENTER", 40, 0x1C, false}, {"KP1", 89, 0x4F, false},
      {"KP0", 98, 0x52, false}, {"KP9", 97, 0x49, false},   {"A", 4, 0x1E, false},
      {"Q", 20, 0x10, false},   {"Z", 29, 0x2C, false},     {"M", 16, 0x32, false},
      {"SPACE", 44, 0x39, false}, {"BACKSPACE", 42, 0x0E, false}, {"TAB", 43, 0x0F, false},
      {"UP", 82, 0x48, true},   {"LEFT", 80, 0x4B, true},   {"RIGHT", 79, 0x4D, true},
      {"DOWN", 81, 0x50, true},
  };
  for (const auto& c : cases) {
    const ScanCode expected{c.code, c.extended};
    EXPECT_EQ(KeyByName(c.name), expected) << c.name;
    EXPECT_EQ(KeyByUsage(c.usage), expected) << c.name << " by usage " << c.usage;
  }
  EXPECT_EQ(KeyByName("esc"), KeyByName("ESC"));
}

TEST(ScanCodes, PressAndReleaseBytes) {
  EXPECT_EQ(PressCodes({0x3B, false}), std::vector<uint8_t>{0x3B});
  // A release is the press code with bit 7 set: 0x3B | 0x80 = 0xBB. For an extended key the bit
  // goes on the second byte, 0x48 to 0xC8, and the E0h before it is unchanged.
  EXPECT_EQ(ReleaseCodes({0x3B, false}), std::vector<uint8_t>{0xBB});
  EXPECT_EQ(PressCodes({0x48, true}), (std::vector<uint8_t>{0xE0, 0x48}));
  EXPECT_EQ(ReleaseCodes({0x48, true}), (std::vector<uint8_t>{0xE0, 0xC8}));
}

TEST(ScanCodes, KeypadKeysAreNotTheMainRowsAndUnknownsAreNothing) {
  for (int usage = 89; usage <= 98; ++usage) {   // keypad 1..0
    const ScanCode key = *KeyByUsage(usage);
    // Codes 0x02 to 0x0B are the main row's digits 1 to 0; keypad 1 must give 0x4F instead of
    // 0x02.
    EXPECT_FALSE(key.code >= 0x02 && key.code <= 0x0B) << usage;
  }
  EXPECT_EQ(KeyByUsage(88), (ScanCode{0x1C, true})) << "keypad Enter is Enter's code after E0h";
  EXPECT_FALSE(KeyByUsage(0));
  EXPECT_FALSE(KeyByUsage(104));    // F13: no PC key
  EXPECT_FALSE(KeyByUsage(-1));
  EXPECT_FALSE(KeyByUsage(100000));
  EXPECT_FALSE(KeyByName("F13"));
}

}  // namespace
}  // namespace host
