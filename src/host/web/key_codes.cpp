// The page's keys: KeyboardEvent codes as the USB HID usages they stand for.
#include "host/web/key_codes.h"

#include <string>

namespace host {
namespace {

// Maps a KeyboardEvent code to a USB HID usage, or to nothing when it is unknown. UsageOfKeyCode
// computes letters, digits and F1 to F12 from the text, with NumberAfter reading the numbers, and
// searches kNamed for the rest. Matching is case-sensitive.
struct NamedUsage {
  std::string_view code;
  int usage;
};

// The codes of keys whose usage no rule below gives.
constexpr NamedUsage kNamed[] = {
    {"Enter", 40},        {"Escape", 41},       {"Backspace", 42},     {"Tab", 43},
    {"Space", 44},        {"Minus", 45},        {"Equal", 46},         {"BracketLeft", 47},
    {"BracketRight", 48}, {"Backslash", 49},    {"Semicolon", 51},     {"Quote", 52},
    {"Backquote", 53},    {"Comma", 54},        {"Period", 55},        {"Slash", 56},
    {"CapsLock", 57},     {"PrintScreen", 70},  {"ScrollLock", 71},    {"Insert", 73},
    {"Home", 74},         {"PageUp", 75},       {"Delete", 76},        {"End", 77},
    {"PageDown", 78},     {"ArrowRight", 79},   {"ArrowLeft", 80},     {"ArrowDown", 81},
    {"ArrowUp", 82},      {"NumLock", 83},      {"NumpadDivide", 84},  {"NumpadMultiply", 85},
    {"NumpadSubtract", 86}, {"NumpadAdd", 87},  {"NumpadEnter", 88},   {"NumpadDecimal", 99},
    {"IntlBackslash", 100}, {"ContextMenu", 101}, {"ControlLeft", 224}, {"ShiftLeft", 225},
    {"AltLeft", 226},     {"MetaLeft", 227},    {"ControlRight", 228}, {"ShiftRight", 229},
    {"AltRight", 230},    {"MetaRight", 231},
};

// The number after `prefix` in `code`, when that is all of the rest.
std::optional<int> NumberAfter(std::string_view code, std::string_view prefix) {
  if (code.substr(0, prefix.size()) != prefix || code.size() == prefix.size()) return std::nullopt;
  int number = 0;
  for (const char c : code.substr(prefix.size())) {
    // The bound is tested before multiplying, so number never passes 1009 and a long run of digits
    // can't overflow it.
    if (c < '0' || c > '9' || number > 100) return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

std::optional<int> UsageOfKeyCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return 4 + (code[3] - 'A');
  // Usages put 0 after 9: Digit1 is 30, Digit9 is 38 and Digit0 is 39.
  if (const auto digit = NumberAfter(code, "Digit"); digit && *digit <= 9) return *digit == 0 ? 39 : 29 + *digit;
  // NumpadAdd and its like have no number after the prefix, so they fall through to the table.
  if (const auto digit = NumberAfter(code, "Numpad"); digit && *digit <= 9) return *digit == 0 ? 98 : 88 + *digit;
  // F1 gives 58 and F12 gives 69; F13 matches nothing below either and ends as nullopt.
  if (const auto key = NumberAfter(code, "F"); key && *key >= 1 && *key <= 12) return 57 + *key;
  for (const NamedUsage& named : kNamed) {
    if (named.code == code) return named.usage;
  }
  return std::nullopt;
}

}  // namespace host
