// Run-length encoding of the banner into the compact text-screen form.
#include "encode.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "intro/crunched_screen.h"

namespace banner {
namespace {

namespace crunch = intro::crunch;

// Turns parsed rows into a byte stream and checks such a stream by decoding it. Colour is a
// running state carried from cell to cell and across rows: ChangeAttribute emits codes when the
// next cell does not accept that state, then EncodeBanner measures how far the same character goes
// on under it. Encoder and check both judge colours through Satisfies, so they agree on what an
// open cell accepts.
constexpr int kLongestRun = 256;   // a run's count byte holds run - 1
// A space run takes two bytes and a character run three, so each threshold is the first length
// that saves a byte.
constexpr int kShortestSpaceRun = 3;
constexpr int kShortestCharacterRun = 4;

// Bits 4 to 6 hold the background; blink, bit 7, is ignored, so 0x87 counts as on black.
bool OnBlack(int attribute) { return (attribute & 0x70) == 0; }

bool Satisfies(const BannerSource& source, int running, const Cell& cell) {
  if (cell.attribute != kAnyForegroundOnBlack) return running == cell.attribute;
  return OnBlack(running) &&
         std::find(source.colours.begin(), source.colours.end(), running) != source.colours.end();
}

// Counts the bytes ChangeAttribute would emit, so its three tests must match the ones there. From
// 0x07 to 0x9F costs 3, to 0x0F costs 1.
int ChangeCost(int from, int to) {
  return int((from & 0x70) != (to & 0x70)) + int((from & 0x0F) != (to & 0x0F)) + int((from & 0x80) != (to & 0x80));
}

// Appends the codes that turn `running` into an attribute `cell` accepts: its
// own, or for an open cell the map's colour on black that is cheapest to reach.
void ChangeAttribute(const BannerSource& source, int& running, const Cell& cell, std::vector<uint8_t>& out) {
  if (Satisfies(source, running, cell)) return;
  int target = cell.attribute;
  if (target == kAnyForegroundOnBlack) {
    for (int colour : source.colours) {
      // The strict comparison keeps the earlier map colour on a tie.
      if (OnBlack(colour) && (target == kAnyForegroundOnBlack || ChangeCost(running, colour) < ChangeCost(running, target))) {
        target = colour;
      }
    }
    if (target == kAnyForegroundOnBlack) throw std::runtime_error("the colour map has no colour on black");
  }
  if ((running & 0x70) != (target & 0x70)) {
    out.push_back(uint8_t(crunch::kFirstBackground + ((target >> 4) & 0x07)));
  }
  if ((running & 0x0F) != (target & 0x0F)) out.push_back(uint8_t(target & 0x0F));
  // The code flips blink rather than setting it, so it is sent when the bits differ, not whenever
  // the target blinks.
  if ((running & 0x80) != (target & 0x80)) out.push_back(crunch::kToggleBlink);
  running = target;
}

}  // namespace

std::vector<uint8_t> EncodeBanner(const BannerSource& source) {
  std::vector<uint8_t> out(size_t(source.firstRow - 1), crunch::kNewLine);
  // Must equal the attribute the decoder starts with, or the first change would be worked out from
  // the wrong state.
  int running = 0;
  for (const std::vector<Cell>& row : source.rows) {
    // Every row is a full 80 cells, so the output wraps to the next row by itself.
    for (size_t c = 0; c < row.size();) {
      ChangeAttribute(source, running, row[c], out);
      const uint8_t character = row[c].character;
      size_t run = 1;
      // Open cells join a run when the running colour suits them, which saves colour changes.
      while (c + run < row.size() && run < size_t(kLongestRun) && row[c + run].character == character &&
             Satisfies(source, running, row[c + run])) {
        ++run;
      }
      if (character == ' ' && run >= size_t(kShortestSpaceRun)) {
        out.insert(out.end(), {crunch::kSpaceRun, uint8_t(run - 1)});
      } else if (run >= size_t(kShortestCharacterRun)) {
        out.insert(out.end(), {crunch::kCharacterRun, uint8_t(run - 1), character});
      } else {
        out.insert(out.end(), run, character);
      }
      c += run;
    }
  }
  return out;
}

void VerifyBanner(const BannerSource& source, const std::vector<uint8_t>& data) {
  // Prefilling with a marker lets the loop notice bytes painted outside the banner's rows.
  constexpr uint8_t kUntouched = 0xEE;
  std::array<uint8_t, intro::kTextScreenBytes> screen;
  screen.fill(kUntouched);
  intro::DecodeCrunchedScreen(data, screen);

  const int first = source.firstRow - 1;
  const int last = first + int(source.rows.size()) - 1;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      // A cell is two bytes and a row 160: r = 2, c = 3 puts the character at 326 and its
      // attribute at 327.
      const uint8_t character = screen[size_t(r * 160 + c * 2)];
      const uint8_t attribute = screen[size_t(r * 160 + c * 2 + 1)];
      const std::string where = "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1);
      if (r < first || r > last) {
        if (character != kUntouched || attribute != kUntouched) {
          throw std::runtime_error("the encoding paints " + where + ", outside the banner");
        }
        continue;
      }
      const Cell& cell = source.rows[size_t(r - first)][size_t(c)];
      if (character != cell.character || !Satisfies(source, attribute, cell)) {
        throw std::runtime_error("the encoding decodes wrongly at " + where);
      }
    }
  }
}

}  // namespace banner
