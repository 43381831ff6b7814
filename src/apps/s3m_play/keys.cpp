// Terminal bytes to the player's keys.
#include "apps/s3m_play/keys.h"

#include <optional>

namespace s3m_play {
namespace {

constexpr char kEscape = '\x1b';

std::optional<Key> Letter(char c) {
  switch (c) {
    case ' ': return Key{KeyAction::Pause};
    case 'p': case 'P': return Key{KeyAction::PreviousFile};
    case 'n': case 'N': return Key{KeyAction::NextFile};
    case '+': case '=': return Key{KeyAction::VolumeUp};   // '=' is '+' without shift
    case '-': case '_': return Key{KeyAction::VolumeDown};
    case 'q': case 'Q': return Key{KeyAction::Quit};
    default: break;
  }
  if (c >= '1' && c <= '9') return Key{KeyAction::Mute, c - '1'};
  return std::nullopt;
}

// The length of the control sequence at the start of `text` ("\x1b[C",
// "\x1bOC", "\x1b[1;5C"...): 0 when it is not complete yet.
size_t SequenceLength(const std::string& text) {
  if (text.size() < 2) return 0;
  if (text[1] == 'O') return text.size() >= 3 ? 3 : 0;
  if (text[1] != '[') return 1;   // Esc then another key: the Esc alone
  for (size_t i = 2; i < text.size(); ++i) {
    if (text[i] >= 0x40 && text[i] <= 0x7e) return i + 1;   // the final byte
  }
  return 0;
}

}  // namespace

std::vector<Key> KeyDecoder::Take(const std::string& bytes, bool final) {
  pending_ += bytes;
  std::vector<Key> keys;
  size_t at = 0;
  while (at < pending_.size()) {
    if (pending_[at] != kEscape) {
      if (const std::optional<Key> key = Letter(pending_[at])) keys.push_back(*key);
      ++at;
      continue;
    }
    const std::string rest = pending_.substr(at);
    size_t length = SequenceLength(rest);
    if (length == 0) {
      if (!final) break;   // wait for the rest of it
      length = rest.size() == 1 ? 1 : rest.size();
    }
    if (length == 1) {
      keys.push_back(Key{KeyAction::Quit});
    } else {
      const char last = rest[length - 1];
      if (last == 'D') keys.push_back(Key{KeyAction::PreviousOrder});
      if (last == 'C') keys.push_back(Key{KeyAction::NextOrder});
    }
    at += length;
  }
  pending_.erase(0, at);
  return keys;
}

}  // namespace s3m_play
