// Scripted key presses: "1", "F1,F1,2", "@4.5:ESC". A key with a time is
// typed when virtual time reaches it; a key without one when the program
// looks for a key. Keys are typed in script order, each after the ones
// before it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/view/scan_codes.h"
#include "pc/clock.h"
#include "pc/machine.h"

namespace host {

struct ScriptedKey {
  std::optional<pc::Time> at;   // typed when virtual time reaches this; else when asked for
  ScanCode key;
  std::string name;             // as written, for messages
};

struct KeyScriptParse {
  std::vector<ScriptedKey> keys;
  std::string error;            // empty when the script is good
};

// Entries are separated by commas and may have spaces around them. Times
// must not go back: a key typed after another cannot be due before it.
KeyScriptParse ParseKeyScript(std::string_view script);

// Plays a script into the keyboard: each key as its press and release codes.
class KeyScriptPlayer {
 public:
  explicit KeyScriptPlayer(std::vector<ScriptedKey> keys);

  // The codes of the timed keys due at `now` (and of nothing behind an
  // untimed key still waiting for the program to ask).
  std::vector<uint8_t> TakeDue(pc::Time now);
  // The program looks for a key: the next key if it is untimed (`typed` gets
  // its codes), Later if a timed key is still to come, and otherwise Never,
  // or Later when a person can still type (`personAtKeyboard`).
  pc::KeySupply Wanted(bool personAtKeyboard, std::vector<uint8_t>& typed);

  bool Finished() const { return next_ == keys_.size(); }
  bool Empty() const { return keys_.empty(); }

 private:
  static void Append(std::vector<uint8_t>& codes, const ScriptedKey& key);

  std::vector<ScriptedKey> keys_;
  size_t next_ = 0;   // the first key not yet typed
};

}  // namespace host
