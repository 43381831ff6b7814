// The one host the tests, benchmarks and fuzz target use instead of their own
// pc::Host subclasses: configured by its fields, it keeps what the machine
// sends and answers key waits from a key script or a fixed answer.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/key_script.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace support {

class TestHost : public pc::Host {
 public:
  TestHost() = default;
  // Types `script` (the intro's --keys syntax): untimed keys when the program
  // looks for one, timed keys when virtual time reaches them.
  explicit TestHost(std::string_view script) : script_(host::KeyScriptPlayer(host::ParseKeyScript(script).keys)) {}

  // ---- What it answers.
  // A key wait with no script key left (and no keyWanted): by default none
  // will ever come, so a wait ends the program rather than hang the test.
  pc::KeySupply whenNoKey = pc::KeySupply::Never;
  // When set, decides every key wait (it may type with pc::KeyboardReceive
  // and then answer Typed); the script is not asked.
  std::function<pc::KeySupply()> keyWanted;

  // ---- What it keeps.
  bool keepConsole = true;          // keep the console text in `console`
  std::string console;              // everything the terminal was sent
  bool keepSound = false;           // keep the machine's sound in `sound`
  std::vector<int16_t> sound;       // interleaved stereo, as SoundReady gets it
  int keyWaits = 0;                 // times the program looked for a key with none there

  // ---- Looks at the machine while it runs.
  std::function<void()> onPoll;                         // at every PollInput
  std::function<void()> onKeyWanted;                    // at every key wait, before it is answered
  std::function<void(const pc::VgaFrame&)> onFrame;     // at every retrace
  std::function<void(pc::Time)> onIdle;                 // real-time pacing: nothing to do until then
  std::function<void(const int16_t*, int)> onSound;     // the sound as it comes, interleaved stereo frames
  bool idleEndsOnInput = false;                         // what IdleEndsOnInput answers

  void ConsoleOutput(std::string_view utf8) override {
    if (keepConsole) console += utf8;
  }
  void SoundReady(const int16_t* interleaved, int frames) override {
    if (keepSound) sound.insert(sound.end(), interleaved, interleaved + 2 * frames);
    if (onSound) onSound(interleaved, frames);
  }
  bool IdleEndsOnInput() const override { return idleEndsOnInput; }
  void FrameReady(const pc::VgaFrame& frame) override {
    if (onFrame) onFrame(frame);
  }
  void Idle(pc::Time until) override {
    if (onIdle) onIdle(until);
  }
  void PollInput() override {
    if (script_) {
      const std::vector<uint8_t> due = script_->TakeDue(pc::Now());
      if (!due.empty()) pc::KeyboardReceive(due);
    }
    if (onPoll) onPoll();
  }
  pc::KeySupply KeyWanted() override {
    ++keyWaits;
    if (onKeyWanted) onKeyWanted();
    if (keyWanted) return keyWanted();
    if (!script_) return whenNoKey;
    std::vector<uint8_t> typed;
    const pc::KeySupply supply = script_->Wanted(false, typed);
    if (!typed.empty()) pc::KeyboardReceive(typed);
    return supply == pc::KeySupply::Never ? whenNoKey : supply;
  }

 private:
  std::optional<host::KeyScriptPlayer> script_;   // the keys still to type, when a script was given
};

}  // namespace support
