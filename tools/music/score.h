// Writing music into patterns: a section is one run of rows over several
// patterns; lines of notes are written into it as short text.
//
// A line is a list of tokens separated by spaces; each token is one note (or
// chord) and how long it lasts:
//   C5/4        C in octave 5 (C4 is middle C), lasting 4 rows
//   Bb3+D4+F4/12  a chord: one pitch per channel of the part, in order
//   r/8         rest: nothing is written
//   ^/2         note cut
//   F#4         the duration of the previous token is kept
// and a token may add:
//   @40         the note's volume (else the part's volume)
//   :G08        a command on the note's first row (letter and two hex digits)
//   ~H41        the same command on every later row of the note; ~D10*4 on the first 4 of them
//   >D0A        a command on the note's last row; >D0A*2 on its last 2 rows
//   =           the note is written without an instrument (keeps the channel's volume)
//   &           the note runs into the next one (no release, see Part)
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "module.h"

namespace music {

struct Section {
  std::vector<Pattern> patterns;
  std::vector<int> lengths;  // rows played in each pattern
  struct Control {
    int row;
    uint8_t command;
    uint8_t info;
  };
  std::vector<Control> controls;  // song-wide commands, placed by FinishSection
};

// Channels and sound that a line is written with.
struct Part {
  std::vector<int> channels;
  uint8_t instrument;
  int volume;
  int transpose = 0;  // semitones added to every pitch
  // A volume slide (such as "D08") on the last row of every note that names
  // none of its own, so that a note has died away before the next one starts
  // the sample again; under a vibrato it becomes the vibrato-and-slide command.
  std::string_view release = {};
  // Vibrato (~Hxy) becomes fine vibrato of four times the depth, a quarter as
  // wide: the player's vibrato is a fixed number of period units, which is a
  // wider interval the higher the note.
  bool fineVibrato = false;
};

// A section of patterns of the given row counts (64 or fewer).
Section MakeSection(const std::vector<int>& lengths);
int SectionRows(const Section& section);

// Writes one line from `row`; returns the row after its last note.
int Play(Section& section, const Part& part, int row, std::string_view line);

// The same line on each channel of the part, as a doubling.
int PlayOnEach(Section& section, const Part& part, int row, std::string_view line);

// One cell field at a time; a second, different value for a field is a mistake.
void PutCommand(Section& section, int channel, int row, char letter, int info);
void PutNote(Section& section, int channel, int row, uint8_t note, uint8_t instrument, int volume);
// The same command on rows first, first + step, ... below end.
void PutEvery(Section& section, int channel, int first, int end, int step, char letter, int info);

// Song-wide commands (speed, tempo, pattern loop), placed in any free command
// column of their row when the section is finished.
void PutControl(Section& section, int row, char letter, int info);

// Places the controls and the breaks that end short patterns.
void FinishSection(Section& section, int channelCount);

// S3M note byte of a pitch name such as "C#4" or "Bb3", plus a transposition.
uint8_t NoteByte(std::string_view name, int transpose = 0);

}  // namespace music
