// Key scripts: what they say, what is wrong with a bad one, and when each
// key reaches the keyboard.
#include <gtest/gtest.h>

#include "host/run/key_script.h"

namespace host {
namespace {

using Codes = std::vector<uint8_t>;

// Flattens a parsed script into one string, so a table row can state the whole result. A key with
// a time gets its nanoseconds as a prefix, an extended key an e after its code: "@0.001:enter,x"
// reads back as "@1000000:28,45".
std::string Describe(const std::vector<ScriptedKey>& keys) {
  std::string out;
  for (const ScriptedKey& k : keys) {
    if (!out.empty()) out += ",";
    if (k.at) {
      out += '@';
      out += std::to_string(*k.at);
      out += ':';
    }
    out += std::to_string(k.key.code);
    if (k.key.extended) out += 'e';
  }
  return out;
}

// Codes are compared in decimal, so 59 for F1 here is the 0x3B that the player test expects. Two
// keys may share one time; a step backwards is refused in the next test.
TEST(KeyScript, ParsesNamesTimesAndSpacing) {
  const struct {
    const char* script;
    const char* parsed;
  } cases[] = {
      {"1", "2"},
      {"F1,F1,2", "59,59,3"},
      {"@4.5:ESC", "@4500000000:1"},
      {" esc , kp1 ,up ", "1,79,72e"},
      {"@0:3,@0.001:enter,x", "@0:4,@1000000:28,45"},
      {"@2:a,@2:b", "@2000000000:30,@2000000000:48"},
  };
  for (const auto& c : cases) {
    const KeyScriptParse result = ParseKeyScript(c.script);
    EXPECT_EQ(result.error, "") << c.script;
    EXPECT_EQ(Describe(result.keys), c.parsed) << c.script;
  }
}

TEST(KeyScript, RejectsBadScriptsSayingWhichKeyAndWhy) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"", "key 1 is empty"},
      {"1,,2", "key 2 is empty"},
      {"1,", "key 2 is empty"},
      {"F13", "key 1: unknown key \"F13\""},
      {"1,KP", "key 2: unknown key \"KP\""},
      {"@4.5ESC", "key 1 \"@4.5ESC\": a time needs a key after it"},
      {"@x:1", "\"x\" is not a time in seconds"},
      {"@-1:1", "\"-1\" is not a time in seconds"},
      {"@1.:1", "\"1.\" is not a time in seconds"},
      {"@:1", "\"\" is not a time in seconds"},
      {"@3:1,@2:2", "key 2 \"@2:2\": its time is before the time of a key ahead of it"},
      {"@1:", "key 1: unknown key \"\""},
  };
  for (const auto& c : cases) {
    const KeyScriptParse result = ParseKeyScript(c.script);
    // Rows hold a fragment of the message, so the key number can be left out where the bad time is
    // what matters.
    EXPECT_NE(result.error.find(c.error), std::string::npos)
        << "script \"" << c.script << "\" gave: " << result.error;
  }
}

TEST(KeyScriptPlayer, TypesUntimedKeysWhenAskedAndTimedKeysWhenDue) {
  KeyScriptPlayer player(ParseKeyScript("F1,@2:ESC,1,UP").keys);
  Codes typed;
  EXPECT_EQ(player.TakeDue(5 * pc::kSecond), Codes{}) << "a timed key waits for the untimed one ahead";
  EXPECT_EQ(player.Wanted(false, typed), pc::KeySupply::Typed);
  // A key is typed as a press and a release, the release being the press code with bit 7 set:
  // 0x3B, then 0xBB.
  EXPECT_EQ(typed, (Codes{0x3B, 0xBB}));
  typed.clear();
  EXPECT_EQ(player.Wanted(false, typed), pc::KeySupply::Later) << "the next key is timed";
  EXPECT_EQ(typed, Codes{});
  // One nanosecond early gives nothing and the exact time gives the key, so the due time itself
  // counts as due.
  EXPECT_EQ(player.TakeDue(2 * pc::kSecond - 1), Codes{});
  EXPECT_EQ(player.TakeDue(2 * pc::kSecond), (Codes{0x01, 0x81}));
  EXPECT_EQ(player.TakeDue(3 * pc::kSecond), Codes{}) << "untimed keys wait for a key wait";
  EXPECT_EQ(player.Wanted(false, typed), pc::KeySupply::Typed);
  EXPECT_EQ(player.Wanted(false, typed), pc::KeySupply::Typed);
  // Wanted appends to typed, so both calls show here. UP is extended and puts 0xE0 before its
  // press and again before its release.
  EXPECT_EQ(typed, (Codes{0x02, 0x82, 0xE0, 0x48, 0xE0, 0xC8}));
  EXPECT_TRUE(player.Finished());
  EXPECT_EQ(player.Wanted(false, typed), pc::KeySupply::Never);
  EXPECT_EQ(player.Wanted(true, typed), pc::KeySupply::Later) << "a person may still type";
}

TEST(KeyScriptPlayer, TypesEveryTimedKeyThatFellDueTogether) {
  KeyScriptPlayer player(ParseKeyScript("@1:1,@1.5:2,@9:3").keys);
  EXPECT_EQ(player.TakeDue(2 * pc::kSecond), (Codes{0x02, 0x82, 0x03, 0x83}));
  // The key timed for 9 s is still held back at 2 s.
  EXPECT_FALSE(player.Finished());
}

}  // namespace
}  // namespace host
