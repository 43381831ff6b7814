// PC scan codes (set 1) by key name and by USB HID usage.
#include "host/view/scan_codes.h"

#include <array>
#include <cctype>
#include <string>

namespace host {
namespace {

// Turns a key into the bytes a set 1 keyboard sends for it. A ScanCode is found either by name, in
// a linear search of kNamedKeys, or by USB HID usage, as a direct index into kByUsage, which is
// built at compile time. PressCodes and ReleaseCodes then turn the ScanCode into one byte, or two
// with the prefix. The tables are constant and the functions keep no state, so calls may come in
// any order.
struct NamedKey {
  std::string_view name;
  ScanCode key;
};

// The flag is part of a key's identity, as two keys can share a code: 48h is keypad 8 when plain
// and Up when extended.
constexpr ScanCode Plain(uint8_t code) { return {code, false}; }
constexpr ScanCode Extended(uint8_t code) { return {code, true}; }

// Names must be upper case here, since KeyByName raises the caller's text to upper case and then
// compares exactly.
constexpr NamedKey kNamedKeys[] = {
    {"ESC", Plain(0x01)},      {"1", Plain(0x02)},         {"2", Plain(0x03)},
    {"3", Plain(0x04)},        {"4", Plain(0x05)},         {"5", Plain(0x06)},
    {"6", Plain(0x07)},        {"7", Plain(0x08)},         {"8", Plain(0x09)},
    {"9", Plain(0x0A)},        {"0", Plain(0x0B)},         {"BACKSPACE", Plain(0x0E)},
    {"TAB", Plain(0x0F)},      {"Q", Plain(0x10)},         {"W", Plain(0x11)},
    {"E", Plain(0x12)},        {"R", Plain(0x13)},         {"T", Plain(0x14)},
    {"Y", Plain(0x15)},        {"U", Plain(0x16)},         {"I", Plain(0x17)},
    {"O", Plain(0x18)},        {"P", Plain(0x19)},         {"ENTER", Plain(0x1C)},
    {"A", Plain(0x1E)},        {"S", Plain(0x1F)},         {"D", Plain(0x20)},
    {"F", Plain(0x21)},        {"G", Plain(0x22)},         {"H", Plain(0x23)},
    {"J", Plain(0x24)},        {"K", Plain(0x25)},         {"L", Plain(0x26)},
    {"Z", Plain(0x2C)},        {"X", Plain(0x2D)},         {"C", Plain(0x2E)},
    {"V", Plain(0x2F)},        {"B", Plain(0x30)},         {"N", Plain(0x31)},
    {"M", Plain(0x32)},        {"SPACE", Plain(0x39)},     {"F1", Plain(0x3B)},
    {"F2", Plain(0x3C)},       {"F3", Plain(0x3D)},        {"F4", Plain(0x3E)},
    {"F5", Plain(0x3F)},       {"F6", Plain(0x40)},        {"F7", Plain(0x41)},
    {"F8", Plain(0x42)},       {"F9", Plain(0x43)},        {"F10", Plain(0x44)},
    {"F11", Plain(0x57)},      {"F12", Plain(0x58)},       {"KP7", Plain(0x47)},
    {"KP8", Plain(0x48)},      {"KP9", Plain(0x49)},       {"KP4", Plain(0x4B)},
    {"KP5", Plain(0x4C)},      {"KP6", Plain(0x4D)},       {"KP1", Plain(0x4F)},
    {"KP2", Plain(0x50)},      {"KP3", Plain(0x51)},       {"KP0", Plain(0x52)},
    {"UP", Extended(0x48)},    {"LEFT", Extended(0x4B)},   {"RIGHT", Extended(0x4D)},
    {"DOWN", Extended(0x50)},
};

// Indexed by HID usage 0..231; code 0 = no PC key.
constexpr std::array<ScanCode, 232> MakeUsageTable() {
  // Value-initialised, so a usage not assigned below, such as 72, keeps code 0, which KeyByUsage
  // turns into no key.
  std::array<ScanCode, 232> t{};
  // Usages follow the alphabet but scan codes follow the keyboard's rows, hence a table: A is 1Eh,
  // B is 30h.
  constexpr uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                   0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                   0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) t[4 + i] = Plain(letters[i]);     // A..Z
  // Both orders put 0 after 9, so one run covers all ten: i = 9 gives usage 39 and code 0Bh.
  for (int i = 0; i < 10; ++i) t[30 + i] = Plain(uint8_t(0x02 + i));  // 1..9, 0
  t[40] = Plain(0x1C);  // Return
  t[41] = Plain(0x01);  // Escape
  t[42] = Plain(0x0E);  // Backspace
  t[43] = Plain(0x0F);  // Tab
  t[44] = Plain(0x39);  // Space
  t[45] = Plain(0x0C);  // - _
  t[46] = Plain(0x0D);  // = +
  t[47] = Plain(0x1A);  // [
  t[48] = Plain(0x1B);  // ]
  t[49] = Plain(0x2B);  // backslash
  t[50] = Plain(0x2B);  // the ISO key beside Return sits where backslash is
  t[51] = Plain(0x27);  // ;
  t[52] = Plain(0x28);  // '
  t[53] = Plain(0x29);  // `
  t[54] = Plain(0x33);  // ,
  t[55] = Plain(0x34);  // .
  t[56] = Plain(0x35);  // /
  t[57] = Plain(0x3A);  // Caps Lock
  // The run ends at 44h for F10; 45h and 46h belong to Num Lock and Scroll Lock, so F11 and F12
  // are set apart.
  for (int i = 0; i < 10; ++i) t[58 + i] = Plain(uint8_t(0x3B + i));  // F1..F10
  t[68] = Plain(0x57);  // F11
  t[69] = Plain(0x58);  // F12
  t[70] = Extended(0x37);  // Print Screen (its make code without the fake shift)
  t[71] = Plain(0x46);     // Scroll Lock
  t[73] = Extended(0x52);  // Insert
  t[74] = Extended(0x47);  // Home
  t[75] = Extended(0x49);  // Page Up
  t[76] = Extended(0x53);  // Delete
  t[77] = Extended(0x4F);  // End
  t[78] = Extended(0x51);  // Page Down
  t[79] = Extended(0x4D);  // Right
  t[80] = Extended(0x4B);  // Left
  t[81] = Extended(0x50);  // Down
  t[82] = Extended(0x48);  // Up
  t[83] = Plain(0x45);     // Num Lock
  t[84] = Extended(0x35);  // keypad /
  t[85] = Plain(0x37);     // keypad *
  t[86] = Plain(0x4A);     // keypad -
  t[87] = Plain(0x4E);     // keypad +
  t[88] = Extended(0x1C);  // keypad Enter
  // The keypad's codes rise from its top row down, so 7 has 47h while 1 has 4Fh.
  constexpr uint8_t keypad[10] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52};
  for (int i = 0; i < 10; ++i) t[89 + i] = Plain(keypad[i]);  // keypad 1..9, 0
  t[99] = Plain(0x53);     // keypad .
  t[100] = Plain(0x56);    // the ISO key beside left Shift
  t[101] = Extended(0x5D); // Menu
  t[224] = Plain(0x1D);    // left Ctrl
  t[225] = Plain(0x2A);    // left Shift
  t[226] = Plain(0x38);    // left Alt
  t[227] = Extended(0x5B); // left GUI
  t[228] = Extended(0x1D); // right Ctrl
  t[229] = Plain(0x36);    // right Shift
  t[230] = Extended(0x38); // right Alt
  t[231] = Extended(0x5C); // right GUI
  return t;
}

constexpr std::array<ScanCode, 232> kByUsage = MakeUsageTable();

}  // namespace

std::vector<uint8_t> PressCodes(ScanCode key) {
  if (key.extended) return {0xE0, key.code};
  return {key.code};
}

std::vector<uint8_t> ReleaseCodes(ScanCode key) {
  // Press codes stay below 80h, so the top bit is free to mark a release: A goes from 1Eh to 9Eh,
  // and Up sends E0h C8h.
  const uint8_t release = uint8_t(key.code | 0x80);
  if (key.extended) return {0xE0, release};
  return {release};
}

std::optional<ScanCode> KeyByName(std::string_view name) {
  std::string upper(name);
  // The cast matters: toupper is undefined for a negative char other than EOF, which a non-ASCII
  // byte can be.
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == upper) return named.key;
  }
  return std::nullopt;
}

std::string_view KeyNameSummary() {
  // Written by hand, so a change to kNamedKeys has to be repeated here.
  return "0..9, A..Z, F1..F12, ESC, ENTER, SPACE, TAB, BACKSPACE, UP, DOWN, LEFT, RIGHT, "
         "KP0..KP9";
}

std::optional<ScanCode> KeyByUsage(int usage) {
  // The range tests come first, so the table is never indexed outside 0..231.
  if (usage < 0 || usage >= int(kByUsage.size()) || kByUsage[usage].code == 0) {
    return std::nullopt;
  }
  return kByUsage[usage];
}

}  // namespace host
