// What the player shows: the view a terminal redraws in place about ten times
// a second, and the one line per file where nothing is redrawn. Plain text
// from plain values, so that it is the same whatever plays.
#pragma once
#include <string>
#include <vector>

namespace s3m_play {

struct MeterView {
  bool played = false;   // a channel the module plays
  bool muted = false;
  int peak = 0;          // 0..128
};

// A pattern row as the view shows it: each channel's cell in tracker
// notation ("C-4 01 40 A06", dots where a field is empty).
struct RowView {
  int row = 0;
  std::vector<std::string> cells;
};

struct PlayerView {
  std::string file;
  int fileNumber = 1, fileCount = 1;
  std::string title, tracker;
  int channels = 0;
  int order = 0, orders = 0, pattern = 0, row = 0, speed = 0, tempo = 0;
  double elapsed = 0, total = 0;         // seconds
  bool paused = false;
  int volume = 100;                      // percent
  std::vector<MeterView> meters;         // one per channel
  std::vector<RowView> rows;             // the rows around the playing one
};

// The columns from which the view shows the pattern's rows.
constexpr int kRowsFromColumns = 100;
// Rows of the pattern shown, the playing one in the middle.
constexpr int kRowsShown = 9;

// The view's lines for a terminal `columns` wide, each shorter than that.
std::vector<std::string> ViewLines(const PlayerView& view, int columns);

// The line for a file where nothing is redrawn: its name, title, tracker,
// channels and length.
std::string FileLine(const PlayerView& view);

// A cell in tracker notation; a note is octave * 12 + semitone, -1 none,
// -2 cut; volume -1 none; command 0 none.
std::string CellText(int note, int instrument, int volume, char command, int info);

// "02:31.0".
std::string TimeText(double seconds);

// Code page 437 text as plain printable ASCII ('?' for the rest).
std::string Printable(const std::string& text);

}  // namespace s3m_play
