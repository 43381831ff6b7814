// A booted virtual PC for the driver's tests: keys typed from a key script
// when the program asks for one, the console text kept, the screen readable.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/key_script.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/memory.h"

namespace intro_test {

class ScriptedHost : public pc::Host {
 public:
  explicit ScriptedHost(std::string_view script) : player_(host::ParseKeyScript(script).keys) {}

  pc::KeySupply KeyWanted() override {
    if (onKeyWanted) onKeyWanted();
    std::vector<uint8_t> typed;
    const pc::KeySupply supply = player_.Wanted(false, typed);
    if (!typed.empty()) pc::KeyboardReceive(typed);
    return supply;
  }
  void PollInput() override {
    const std::vector<uint8_t> due = player_.TakeDue(pc::Now());
    if (!due.empty()) pc::KeyboardReceive(due);
    if (onPoll) onPoll();
  }
  void ConsoleOutput(std::string_view utf8) override { console += utf8; }

  std::string console;              // everything the terminal was sent
  std::function<void()> onPoll;     // a test's look at the machine while it runs
  std::function<void()> onKeyWanted;   // and while the program waits for a key

 private:
  host::KeyScriptPlayer player_;
};

// Boots a headless machine whose keyboard plays `script`, with the shipped
// music module on its drive.
inline void BootWithKeys(ScriptedHost& host, bool pretendDpmi = false) {
  pc::Config config;
  config.pretendDpmi = pretendDpmi;
  config.drive = INTRO_SOURCE_DIR "/music";
  pc::Boot(config, &host);
}

// Characters of the text screen from 1-based (column, row) on, `count` cells,
// following on into the next rows.
inline std::string ScreenText(int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const int cell = (row - 1) * 80 + (column - 1) + i;
    text += char(pc::PeekB(pc::kTextSegment, uint16_t(cell * 2)));
  }
  return text;
}

inline uint8_t ScreenAttribute(int column, int row) {
  return pc::PeekB(pc::kTextSegment, uint16_t(((row - 1) * 80 + (column - 1)) * 2 + 1));
}

}  // namespace intro_test
