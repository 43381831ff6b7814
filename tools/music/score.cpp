// The line reader and the placing of cells into a section's patterns.
#include "score.h"

#include <algorithm>
#include <stdexcept>

namespace music {
namespace {

// Turns lines of note text into cells spread over a section's consecutive patterns. Play reads
// each token and writes it through PutNote and PutCommand, and these use CellAt to turn a section
// row into a pattern and a row inside it. Song-wide commands only queue up in the section until
// FinishSection puts them in command columns that are still free, so it must run once, after all
// notes and commands. Mistakes throw std::invalid_argument, and cells written before the throw
// stay written.
Cell& CellAt(Section& section, int channel, int row) {
  if (channel < 0 || channel >= kMaxChannels) throw std::invalid_argument("bad channel");
  // With lengths 64, 32 and 64, row 100 passes 64 and 32 and becomes row 4 of the third pattern.
  // Rows beyond a short pattern's length are thus never reached.
  for (size_t i = 0; i < section.patterns.size(); ++i) {
    if (row < section.lengths[i]) return section.patterns[i].rows[static_cast<size_t>(row)][static_cast<size_t>(channel)];
    row -= section.lengths[i];
  }
  throw std::invalid_argument("row beyond the section");
}

[[noreturn]] void Refuse(std::string_view token, const char* why) {
  throw std::invalid_argument(std::string(why) + " in \"" + std::string(token) + "\"");
}

// Leaves `at` behind the last digit, so "12@40" read from 0 gives 12 and stops at the mark. Hex
// digits must be capitals.
int Number(std::string_view text, size_t& at, int base) {
  size_t end = at;
  int value = 0;
  while (end < text.size()) {
    const char c = text[end];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;
    value = value * base + digit;
    ++end;
  }
  if (end == at) Refuse(text, "number expected");
  at = end;
  return value;
}

struct Command {
  char letter = 0;
  int info = 0;
  int count = 0;  // rows it covers, 0 = all
};

Command ReadCommand(std::string_view token, size_t& at) {
  if (at + 3 > token.size() || token[at] < 'A' || token[at] > 'Z') Refuse(token, "command expected");
  Command command;
  command.letter = token[at];
  size_t digits = at + 1;
  command.info = Number(token.substr(0, at + 3), digits, 16);
  at = at + 3;
  if (at < token.size() && token[at] == '*') {
    ++at;
    command.count = Number(token, at, 10);
  }
  return command;
}

// Empty pieces are dropped, so doubled spaces do no harm. The parts are views, so the text must
// outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find(separator, start);
    const std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

Section MakeSection(const std::vector<int>& lengths) {
  Section section;
  for (int length : lengths) {
    if (length < 1 || length > kRowsPerPattern) throw std::invalid_argument("bad pattern length");
    section.patterns.emplace_back();
    section.lengths.push_back(length);
  }
  return section;
}

int SectionRows(const Section& section) {
  int rows = 0;
  for (int length : section.lengths) rows += length;
  return rows;
}

uint8_t NoteByte(std::string_view name, int transpose) {
  static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') Refuse(name, "pitch expected");
  int semitone = kSemitones[name[0] - 'A'];
  size_t at = 1;
  if (name[at] == '#') ++semitone, ++at;
  else if (name[at] == 'b') --semitone, ++at;
  const int octave = Number(name, at, 10);
  if (at != name.size()) Refuse(name, "unexpected text after the pitch");
  // "Bb3" gives 3 * 12 + 10 = 46 and the byte 3Ah. Working in one number lets accidentals cross
  // the octave: "Cb4" is 47, or 3Bh, the same as "B3".
  const int pitch = octave * 12 + semitone + transpose;
  if (pitch < 0 || pitch >= 8 * 12) Refuse(name, "pitch out of range");
  return static_cast<uint8_t>((pitch / 12) << 4 | (pitch % 12));
}

void PutCommand(Section& section, int channel, int row, char letter, int info) {
  Cell& cell = CellAt(section, channel, row);
  const uint8_t command = static_cast<uint8_t>(letter - 'A' + 1);
  if (cell.command != 0 && (cell.command != command || cell.info != info)) {
    throw std::invalid_argument("two commands in channel " + std::to_string(channel) + " row " + std::to_string(row));
  }
  cell.command = command;
  cell.info = static_cast<uint8_t>(info);
}

void PutNote(Section& section, int channel, int row, uint8_t note, uint8_t instrument, int volume) {
  Cell& cell = CellAt(section, channel, row);
  // PutCommand accepts the same command twice, but a second note is refused even when identical. A
  // command already in the cell does not matter.
  if (cell.note != kNoNote || cell.instrument != 0 || cell.volume != kNoVolume) {
    throw std::invalid_argument("two notes in channel " + std::to_string(channel) + " row " + std::to_string(row));
  }
  cell.note = note;
  cell.instrument = instrument;
  cell.volume = volume < 0 ? kNoVolume : static_cast<uint8_t>(volume);
}

void PutEvery(Section& section, int channel, int first, int end, int step, char letter, int info) {
  for (int row = first; row < end; row += step) PutCommand(section, channel, row, letter, info);
}

void PutControl(Section& section, int row, char letter, int info) {
  section.controls.push_back({row, static_cast<uint8_t>(letter - 'A' + 1), static_cast<uint8_t>(info)});
}

int Play(Section& section, const Part& part, int row, std::string_view line) {
  // Carries over from token to token within this line only; the first token must name one, as 0 is
  // refused.
  int duration = 0;
  for (std::string_view token : Split(line, ' ')) {
    size_t at = 0;
    while (at < token.size() && std::string_view("/@:~>=&").find(token[at]) == std::string_view::npos) ++at;
    const std::string_view pitches = token.substr(0, at);
    int volume = part.volume;
    bool withInstrument = true;
    bool tied = false;
    Command first, later, last;
    while (at < token.size()) {
      const char mark = token[at++];
      if (mark == '/') duration = Number(token, at, 10);
      else if (mark == '@') volume = Number(token, at, 10);
      else if (mark == ':') first = ReadCommand(token, at);
      else if (mark == '~') later = ReadCommand(token, at);
      else if (mark == '>') last = ReadCommand(token, at);
      else if (mark == '=') withInstrument = false;
      else if (mark == '&') tied = true;
      else Refuse(token, "unknown mark");
    }
    if (duration <= 0) Refuse(token, "duration expected");
    if (volume > 64) Refuse(token, "volume above 64");
    // H51 becomes U54, and a depth of 4 or more is capped at 15, so H46 becomes U4F. This has to
    // come before the release is chosen, which tests for H.
    if (later.letter == 'H' && part.fineVibrato) {
      later.letter = 'U';
      later.info = (later.info & 0xF0) | std::min(15, (later.info & 0x0F) * 4);
    }
    // The part's release is left out when a one-row note already has a first-row command, since
    // both would need the same command column.
    if (last.letter == 0 && !tied && !part.release.empty() && !(duration == 1 && first.letter != 0)) {
      size_t releaseAt = 0;
      last = ReadCommand(part.release, releaseAt);
      // Vibrato and slide together; the fine vibrato has no such command.
      if (later.letter == 'H') last.letter = 'K';
    }
    const std::vector<std::string_view> names = Split(pitches, '+');
    if (names.empty()) Refuse(token, "pitch expected");
    if (names.size() > part.channels.size()) Refuse(token, "more pitches than channels");
    for (size_t voice = 0; voice < names.size(); ++voice) {
      const int channel = part.channels[voice];
      const std::string_view name = names[voice];
      if (name == "r") continue;
      const bool pitched = name != "^";
      if (name == "^") {
        PutNote(section, channel, row, kNoteCut, 0, -1);
      } else {
        // With '=' the volume is written only if it differs from the part's, so a plain '=' leaves
        // the channel's volume alone.
        PutNote(section, channel, row, NoteByte(name, part.transpose), withInstrument ? part.instrument : 0,
                withInstrument || volume != part.volume ? volume : -1);
      }
      if (first.letter != 0) PutCommand(section, channel, row, first.letter, first.info);
      const Command release = pitched ? last : Command{};
      const int lastRows = release.count > 0 ? release.count : 1;
      // Without a count, later commands stop short of the release: 8 rows with a one-row release
      // give rows 1 to 6, and row 7 is the release. An explicit count is not shortened, so an
      // overlap with a different command throws.
      const int laterRows = later.count > 0 ? later.count : duration - 1 - (release.letter != 0 ? lastRows : 0);
      for (int k = 1; later.letter != 0 && k <= laterRows && k < duration; ++k) {
        PutCommand(section, channel, row + k, later.letter, later.info);
      }
      // A release longer than the note starts at its first row, or one row later if a first-row
      // command is there.
      for (int k = std::max(duration - lastRows, first.letter != 0 ? 1 : 0); release.letter != 0 && k < duration; ++k) {
        PutCommand(section, channel, row + k, release.letter, release.info);
      }
    }
    row += duration;
  }
  return row;
}

int PlayOnEach(Section& section, const Part& part, int row, std::string_view line) {
  int end = row;
  for (int channel : part.channels) {
    // Each pass sees one channel, so a chord in the line is refused.
    Part single = part;
    single.channels = {channel};
    end = Play(section, single, row, line);
  }
  return end;
}

void FinishSection(Section& section, int channelCount) {
  int start = 0;
  for (size_t i = 0; i < section.patterns.size(); ++i) {
    // The break goes on the last row played: with lengths 64 and 32 it is row 95. Queued last, it
    // is placed after the other controls.
    if (section.lengths[i] < kRowsPerPattern) section.controls.push_back({start + section.lengths[i] - 1, 'C' - 'A' + 1, 0});
    start += section.lengths[i];
  }
  for (const Section::Control& control : section.controls) {
    // Searches from the highest channel down. Controls on one row take one free column after
    // another, since each fills its cell.
    int channel = channelCount - 1;
    while (channel >= 0 && CellAt(section, channel, control.row).command != 0) --channel;
    if (channel < 0) throw std::invalid_argument("no free command column in row " + std::to_string(control.row));
    Cell& cell = CellAt(section, channel, control.row);
    cell.command = control.command;
    cell.info = control.info;
  }
  section.controls.clear();
}

}  // namespace music
