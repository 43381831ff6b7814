// The page's input: KeyboardEvent codes to the window's scan codes, and URL
// parameters through the command line's parser.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/view/scan_codes.h"
#include "host/web/key_codes.h"
#include "host/web/page_options.h"

namespace {

// Chains two lookups, code to usage and usage to key, then asks for the key's press bytes. Either
// lookup failing gives nullopt, so callers cannot tell an unknown code from a usage that has no
// key.
std::optional<std::vector<uint8_t>> PressOf(const std::string& code) {
  const auto usage = host::UsageOfKeyCode(code);
  if (!usage) return std::nullopt;
  const auto key = host::KeyByUsage(*usage);
  if (!key) return std::nullopt;
  return host::PressCodes(*key);
}

TEST(PageKeys, CodesTypeTheScanCodesOfTheirPlace) {
  const struct {
    const char* code;
    // One byte for a plain key, two for one with the 0xE0 prefix: Enter is 1C, while NumpadEnter
    // is E0 1C.
    std::vector<uint8_t> press;
  } cases[] = {
      {"Escape", {0x01}},      {"Digit1", {0x02}},        {"Digit9", {0x0A}},       {"Digit0", {0x0B}},
      {"KeyA", {0x1E}},        {"KeyQ", {0x10}},          {"KeyZ", {0x2C}},         {"Enter", {0x1C}},
      {"Space", {0x39}},       {"F1", {0x3B}},            {"F10", {0x44}},          {"F11", {0x57}},
      {"F12", {0x58}},         {"Numpad7", {0x47}},       {"Numpad0", {0x52}},      {"NumpadDecimal", {0x53}},
      {"ArrowUp", {0xE0, 0x48}}, {"ArrowLeft", {0xE0, 0x4B}}, {"NumpadEnter", {0xE0, 0x1C}},
      {"ControlRight", {0xE0, 0x1D}}, {"ShiftLeft", {0x2A}}, {"IntlBackslash", {0x56}}, {"Backquote", {0x29}},
  };
  for (const auto& c : cases) {
    const auto press = PressOf(c.code);
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(press) << c.code;
    EXPECT_EQ(*press, c.press) << c.code;
  }
}

TEST(PageKeys, CodesOfNoPcKeyTypeNothing) {
  // Mostly near misses of valid names: a missing or extra character, the wrong case (Keya), or a
  // number just outside the range, such as F0 and F13 around F1 to F12.
  for (const char* code : {"", "Key", "KeyAA", "Keya", "Digit", "Digit10", "F0", "F13", "F24", "Numpad10",
                           "Lang1", "AudioVolumeUp", "Fn"}) {
    EXPECT_FALSE(PressOf(code)) << code;
  }
}

TEST(PageOptions, ParametersAreTheCommandLinesOptions) {
  // Parameters are separated by newlines, each a bare name or name=value. The keys value holds two
  // entries, 1 and @2:ESC, hence the count of 2 below.
  const host::ParsedCommandLine parsed =
      host::ParsePageOptions("aspect=square\nmute\nno-ems\ncard=sbpro\ndpmi\nkeys=1,@2:ESC");
  ASSERT_FALSE(parsed.exitCode) << parsed.message;
  EXPECT_EQ(parsed.options.aspect, host::Aspect::Square);
  EXPECT_TRUE(parsed.options.mute);
  EXPECT_FALSE(parsed.options.machine.ems);
  EXPECT_EQ(parsed.options.machine.soundCard.type, pc::SoundCardType::SbPro);
  EXPECT_TRUE(parsed.options.machine.pretendDpmi);
  EXPECT_EQ(parsed.options.keys.size(), 2u);
  // An empty query is accepted, since a page may be opened with no parameters.
  EXPECT_FALSE(host::ParsePageOptions("").exitCode);
}

// A set exitCode marks a refusal, and each one here must be 2.
TEST(PageOptions, RefusalsSayWhyWithoutTheProgramsName) {
  const struct {
    const char* query;
    const char* message;
  } cases[] = {
      {"card=sb99", "bad value 'sb99' for --card: expected none, sb1, sb2, sbpro or sb16"},
      {"mute=1", "--mute takes no value, but was given '1'"},
      {"keys=NOPE", "bad key script for --keys: "},
      {"scale=2", "the page has no option 'scale'; it takes aspect, mute, keys"},
      {"video=show.mp4", "the page has no option 'video'"},
      {"headless", "the page has no option 'headless'"},
  };
  for (const auto& c : cases) {
    const host::ParsedCommandLine parsed = host::ParsePageOptions(c.query);
    ASSERT_TRUE(parsed.exitCode) << c.query;
    EXPECT_EQ(*parsed.exitCode, 2) << c.query;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Rows may therefore give just the opening of a message, as the one for keys=NOPE does.
    EXPECT_EQ(parsed.message.rfind(c.message, 0), 0u) << c.query << ": " << parsed.message;
    EXPECT_NE(parsed.message.back(), '\n') << c.query;
  }
}

}  // namespace
