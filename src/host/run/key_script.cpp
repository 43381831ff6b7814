// Key scripts: parsing them, and typing their keys at their times or when the program looks.
#include "host/run/key_script.h"

#include "host/exports/seconds.h"

namespace host {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted += '"';
  return quoted;
}

}  // namespace

// Reads the script entry by entry and stops at the first bad one. The result then holds the error
// and the keys read so far, so a caller must look at error before using keys.
KeyScriptParse ParseKeyScript(std::string_view script) {
  KeyScriptParse result;
  std::optional<pc::Time> latest;
  int number = 0;
  size_t start = 0;
  while (true) {
    const size_t comma = script.find(',', start);
    const std::string_view raw =
        script.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    ++number;
    const std::string where = "key " + std::to_string(number);
    std::string_view entry = Trim(raw);
    // This also refuses an empty script, as its key 1, and a comma at the end: after "1," the
    // search starts at the script's end and finds an empty entry 2.
    if (entry.empty()) {
      result.error = where + " is empty (keys are separated by single commas)";
      return result;
    }
    ScriptedKey key;
    if (entry.front() == '@') {
      const size_t colon = entry.find(':');
      if (colon == std::string_view::npos) {
        result.error = where + " " + Quoted(entry) + ": a time needs a key after it, as in @4.5:ESC";
        return result;
      }
      // In "@4.5:ESC" the colon is at index 4, so the time is the 3 characters from index 1,
      // "4.5". The '@' at index 0 keeps colon - 1 from going below zero.
      const std::string_view time = Trim(entry.substr(1, colon - 1));
      key.at = ParseSeconds(time);
      if (!key.at) {
        result.error = where + " " + Quoted(entry) + ": " + Quoted(time) +
                       " is not a time in seconds, such as 4.5";
        return result;
      }
      // Equal times are allowed. Keys without a time leave latest alone, so "@5:1,2,@3:ESC" is
      // refused although an untimed key stands between the two.
      if (latest && *key.at < *latest) {
        result.error = where + " " + Quoted(entry) + ": its time is before the time of a key ahead of it";
        return result;
      }
      latest = key.at;
      entry = Trim(entry.substr(colon + 1));
    }
    const std::optional<ScanCode> code = KeyByName(entry);
    if (!code) {
      result.error = where + ": unknown key " + Quoted(entry) + " (known: " +
                     std::string(KeyNameSummary()) + ")";
      return result;
    }
    key.key = *code;
    key.name = std::string(entry);
    result.keys.push_back(key);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return result;
}

KeyScriptPlayer::KeyScriptPlayer(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {}

// Press and release go in together, so a scripted key is never left held down.
void KeyScriptPlayer::Append(std::vector<uint8_t>& codes, const ScriptedKey& key) {
  for (uint8_t c : PressCodes(key.key)) codes.push_back(c);
  for (uint8_t c : ReleaseCodes(key.key)) codes.push_back(c);
}

std::vector<uint8_t> KeyScriptPlayer::TakeDue(pc::Time now) {
  std::vector<uint8_t> codes;
  // Stops at the first key that is untimed or not yet due. With "@2:1,ESC,@3:2" at 10 s this gives
  // only the 1; ESC waits for Wanted, and the 2 comes with the TakeDue after that.
  while (next_ < keys_.size() && keys_[next_].at && *keys_[next_].at <= now) {
    Append(codes, keys_[next_++]);
  }
  return codes;
}

pc::KeySupply KeyScriptPlayer::Wanted(bool personAtKeyboard, std::vector<uint8_t>& typed) {
  if (next_ < keys_.size()) {
    // A timed key at the head is left to TakeDue, even if its time has come, so that it is not
    // typed twice.
    if (keys_[next_].at) return pc::KeySupply::Later;
    Append(typed, keys_[next_++]);
    return pc::KeySupply::Typed;
  }
  return personAtKeyboard ? pc::KeySupply::Later : pc::KeySupply::Never;
}

}  // namespace host
