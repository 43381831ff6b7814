// The player's keys, read from the bytes a terminal sends: single letters,
// and the escape sequences of the arrow keys.
#pragma once
#include <string>
#include <vector>

namespace s3m_play {

enum class KeyAction {
  Pause,           // space: pause or go on
  PreviousOrder,   // left
  NextOrder,       // right
  PreviousFile,    // p
  NextFile,        // n
  VolumeUp,        // +
  VolumeDown,      // -
  Mute,            // 1..9: channel (the key's number - 1)
  Quit,            // q, Esc
};

struct Key {
  KeyAction action;
  int channel = 0;   // Mute: 0..8
};

// Takes the bytes read so far and gives the keys they complete; an escape
// sequence cut short stays in `pending` for the next bytes. `final` (no more
// bytes came soon after) makes a lone Esc the Esc key, not the start of a
// sequence. Other bytes and sequences are dropped.
class KeyDecoder {
 public:
  std::vector<Key> Take(const std::string& bytes, bool final);
  bool Waiting() const { return !pending_.empty(); }

 private:
  std::string pending_;
};

}  // namespace s3m_play
