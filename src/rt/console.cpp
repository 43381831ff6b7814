// The run-time's console: text written straight into the 80 x 25 text screen
// at the cursor, in the current colours, and mirrored to the host's terminal.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "pc/cp437.h"
#include "pc/cpu.h"
#include "pc/machine.h"
#include "rt/runtime.h"
#include "rt/runtime_parts.h"

namespace rt {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint8_t kDefaultAttr = 0x07;   // light grey on black

constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;

uint8_t textAttr = kDefaultAttr;     // attribute of the characters written next

// The terminal mirror: the screen row the terminal's open line was written on,
// so that text continuing on another row starts a new terminal line.
bool mirrorLineOpen = false;
int mirrorRow = 0;

struct Cursor {
  int column = 0;
  int row = 0;
};

// The BIOS keeps the cursor, so that text from other writers (a mode set, the
// BIOS teletype) and the run-time's own agree on where it is.
Cursor ReadCursor() {
  pc::Regs r;
  r.ax = 0x0300;
  r.bx = 0;
  pc::Int(0x10, r);
  return {std::min<int>(r.dl(), kColumns - 1), std::min<int>(r.dh(), kRows - 1)};
}

void PlaceCursor(Cursor cursor) {
  pc::Regs r;
  r.ax = 0x0200;
  r.bx = 0;
  r.dx = uint16_t((cursor.row << 8) | cursor.column);
  pc::Int(0x10, r);
}

uint16_t Cell(uint8_t character) { return uint16_t(textAttr << 8 | character); }
uint16_t CellOffset(int column, int row) { return uint16_t((row * kColumns + column) * 2); }

void FillRows(int firstRow, int rows) {
  for (int i = 0; i < rows * kColumns; ++i)
    pc::PokeW(pc::kTextSegment, uint16_t(CellOffset(0, firstRow) + 2 * i), Cell(' '));
}

void ScrollUp() {
  pc::MoveBytes(pc::Far(pc::kTextSegment, 0), pc::Far(pc::kTextSegment, CellOffset(0, 1)),
                uint32_t(CellOffset(0, kRows - 1)));
  FillRows(kRows - 1, 1);
  --mirrorRow;   // the terminal's open line moved up with the screen
}

void NextRow(Cursor& cursor) {
  if (cursor.row == kRows - 1) {
    ScrollUp();
  } else {
    ++cursor.row;
  }
}

void EndMirrorLine(std::string& mirror) {
  mirror += '\n';
  mirrorLineOpen = false;
}

void MirrorGlyph(std::string& mirror, int row, uint8_t character) {
  if (mirrorLineOpen && row != mirrorRow) mirror += '\n';
  mirror += pc::Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&character), 1));
  mirrorLineOpen = true;
  mirrorRow = row;
}

void SendToTerminal(const std::string& mirror) {
  if (mirror.empty()) return;
  if (pc::Host* host = pc::CurrentHost()) host->ConsoleOutput(mirror);
}

// The console bell: a short tone on the speaker, as the BIOS sounds it.
void Beep() {
  Sound(896);
  try {
    Delay(200);
  } catch (const pc::ProgramEnd&) {
    NoSound();   // a tone left on would outlast the program
    throw;
  }
  NoSound();
}

// A fresh machine: default colours, no line open on the terminal.
void ResetConsole() {
  textAttr = kDefaultAttr;
  mirrorLineOpen = false;
  mirrorRow = 0;
}

[[maybe_unused]] const bool resetConsoleAtBoot = pc::AddBootReset(ResetConsole);

}  // namespace

void TextColor(uint8_t colour) { textAttr = uint8_t((textAttr & 0x70) | (colour & 0x8F)); }
void TextBackground(uint8_t colour) { textAttr = uint8_t((textAttr & 0x8F) | ((colour & 0x07) << 4)); }
uint8_t TextAttr() { return textAttr; }

void ClrScr() {
  FillRows(0, kRows);
  PlaceCursor({0, 0});
  if (mirrorLineOpen) {
    std::string mirror;
    EndMirrorLine(mirror);
    SendToTerminal(mirror);
  }
}

void GotoXY(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  PlaceCursor({column - 1, row - 1});
}

int WhereX() { return ReadCursor().column + 1; }
int WhereY() { return ReadCursor().row + 1; }

void Write(std::string_view text) {
  if (text.empty()) return;
  Cursor cursor = ReadCursor();
  std::string mirror;
  bool beep = false;
  for (char c : text) {
    const uint8_t character = uint8_t(c);
    switch (character) {
      case kBell:
        beep = true;
        break;
      case kBackspace:
        if (cursor.column > 0) --cursor.column;
        break;
      case kLineFeed:
        NextRow(cursor);
        EndMirrorLine(mirror);
        break;
      case kCarriageReturn:
        cursor.column = 0;
        break;
      default:
        pc::PokeW(pc::kTextSegment, CellOffset(cursor.column, cursor.row), Cell(character));
        MirrorGlyph(mirror, cursor.row, character);
        if (++cursor.column == kColumns) {
          cursor.column = 0;
          NextRow(cursor);
        }
        break;
    }
  }
  PlaceCursor(cursor);
  SendToTerminal(mirror);
  if (beep) Beep();
}

void WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

// ---- Number formats.

namespace {

std::string PadLeft(std::string text, int width) {
  if (width > int(text.size())) text.insert(0, size_t(width) - text.size(), ' ');
  return text;
}

}  // namespace

std::string FormatInt(int64_t value, int width) { return PadLeft(std::to_string(value), width); }

std::string FormatFixed(Extended value, int width, int decimals) {
  decimals = std::clamp(decimals, 0, 30);
  if (std::isnan(value)) return PadLeft("NAN", width);
  if (std::isinf(value)) return PadLeft(value < 0 ? "-INF" : "+INF", width);
  // Halves round away from zero, as Pascal's Str does (printf would round
  // 12.5 to the even 12).
  const Extended scale = std::pow(10.0L, Extended(decimals));
  if (const Extended scaled = value * scale; std::fabs(scaled) < 1e18L) value = std::round(scaled) / scale;
  const int length = std::snprintf(nullptr, 0, "%.*Lf", decimals, value);
  std::string text(size_t(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*Lf", decimals, value);
  text.pop_back();
  // A value that rounds to zero prints without a sign.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return PadLeft(text, width);
}

}  // namespace rt
