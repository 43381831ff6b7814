// The view's text.
#include "apps/s3m_play/status_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace s3m_play {
namespace {

// Turns a PlayerView into text without touching the terminal or the player. ViewLines builds the
// redrawn view from small helpers (a progress bar, one meter per channel, times, the pattern's
// cells made earlier by CellText) and trims every line to the width at the end; FileLine makes the
// single untrimmed line. Format holds at most 255 characters, so names and titles of unknown
// length are appended outside it.
constexpr int kBarColumns = 12;       // a channel's meter
// "01 ", the bar and a gap of two: 17 columns.
constexpr int kMeterColumns = 3 + kBarColumns + 2;
constexpr int kProgressColumns = 30;

std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string Bar(double fraction, int columns, char full, char empty) {
  // The clamp keeps both string lengths from going negative when the fraction lies outside 0..1.
  const int filled = std::clamp(int(std::lround(fraction * columns)), 0, columns);
  return std::string(size_t(filled), full) + std::string(size_t(columns - filled), empty);
}

std::string Meter(int channel, const MeterView& meter) {
  std::string text = Format("%02d ", channel + 1);
  if (!meter.played) return text + Format("%-*s", kBarColumns, "off");
  if (meter.muted) return text + Format("%-*s", kBarColumns, "muted");
  // Rounds up, so that any sound lights at least one mark: peak 1 gives 139 / 128 = 1, peak 64
  // gives 6, peak 128 all 12.
  const int filled = (std::clamp(meter.peak, 0, 128) * kBarColumns + 127) / 128;
  return text + std::string(size_t(filled), '#') + std::string(size_t(kBarColumns - filled), '.');
}

std::string Cut(std::string line, int columns) {
  // A line of exactly `columns` characters is cut too, which leaves the last column free: 80
  // becomes 79.
  if (int(line.size()) >= columns) line.resize(size_t(std::max(columns - 1, 0)));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

std::string TimeText(double seconds) {
  // Cut down to whole tenths before the split, so the fields agree: 59.97 s is 599 tenths,
  // "00:59.9", never "00:60.0".
  const long tenths = std::max(0L, long(std::floor(seconds * 10)));
  return Format("%02ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
}

std::string Printable(const std::string& text) {
  std::string out;
  // Control bytes such as Esc become '?', so a title cannot send the terminal a sequence. Bytes
  // from 0x80 fail one of the two tests whether char is signed or not.
  for (const char c : text) out += c >= 0x20 && c < 0x7f ? c : '?';
  return out;
}

std::string CellText(int note, int instrument, int volume, char command, int info) {
  static const char* const kNames[] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  std::string text;
  if (note == -2) {
    text = "^^^";
  } else if (note < 0) {
    text = "...";
  } else {
    // Note 61 is 61 % 12 = 1 and 61 / 12 = 5, "C#5". The octave stops at 9 to stay one digit,
    // which keeps the columns aligned.
    text = std::string(kNames[note % 12]) + char('0' + std::min(note / 12, 9));
  }
  text += instrument > 0 ? Format(" %02d", instrument) : " ..";
  // Volume 0 is a real value and shows as 00, unlike instrument 0, which means an empty field.
  text += volume >= 0 ? Format(" %02d", volume) : " ..";
  text += command != 0 ? Format(" %c%02X", command, info & 0xFF) : " ...";
  return text;
}

std::vector<std::string> ViewLines(const PlayerView& v, int columns) {
  std::vector<std::string> lines;
  lines.push_back(Format("Playing %d/%d: ", v.fileNumber, v.fileCount) + Printable(v.file));
  lines.push_back("Title: " + Printable(v.title) + "   Tracker: " + (v.tracker.empty() ? "unknown" : v.tracker) +
                  Format("   Channels: %d", v.channels));
  lines.push_back(Format("Order %03d/%03d   Pattern %02d   Row %02d/63   Speed %d   Tempo %d", v.order, v.orders,
                         v.pattern, v.row, v.speed, v.tempo));
  const double fraction = v.total > 0 ? std::min(1.0, v.elapsed / v.total) : 0;
  lines.push_back(TimeText(v.elapsed) + " / " + TimeText(v.total) + " [" + Bar(fraction, kProgressColumns, '#', '-') +
                  "]" + Format("   Volume %d%%", v.volume) + (v.paused ? "   Paused" : ""));
  // 80 columns give 79 / 17 = 4 meters a line. At least 1, or the loop below would never advance
  // on a narrow terminal.
  const int perLine = std::max(1, (columns - 1) / kMeterColumns);
  for (size_t first = 0; first < v.meters.size(); first += size_t(perLine)) {
    std::string line;
    for (size_t c = first; c < std::min(v.meters.size(), first + size_t(perLine)); ++c) {
      line += Format("%-*s", kMeterColumns, Meter(int(c), v.meters[c]).c_str());
    }
    lines.push_back(line);
  }
  // The rows come last, so a caller that drops lines from the end on a low terminal loses them
  // first.
  if (columns >= kRowsFromColumns && !v.rows.empty()) {
    lines.emplace_back();
    for (const RowView& row : v.rows) {
      std::string line = Format("%s%02d", row.row == v.row ? "> " : "  ", row.row);
      for (const std::string& cell : row.cells) line += " | " + cell;
      lines.push_back(line);
    }
  }
  for (std::string& line : lines) line = Cut(line, columns);
  return lines;
}

std::string FileLine(const PlayerView& v) {
  return Format("Playing %d/%d: ", v.fileNumber, v.fileCount) + Printable(v.file) + ": \"" + Printable(v.title) +
         "\" (" + (v.tracker.empty() ? "unknown tracker" : v.tracker) + Format(", %d channels, ", v.channels) +
         TimeText(v.total) + ")";
}

}  // namespace s3m_play
