// The compact text-screen decoder, and the banner data it decodes.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "data/banner.h"
#include "intro/crunched_screen.h"

namespace {

// Runs the text-screen decoder over short byte strings and over the real banner, with memory
// filled beforehand by a marker value. A cell the decoder should have left alone therefore shows
// up as a changed marker. The table's rows list the cells they expect, and the helpers build long
// runs and leading new lines for them. The banner is checked by rules on position, colour and
// character instead of by a full copy.
constexpr uint8_t kUntouched = 0xEE;

struct Cell {
  int offset;   // byte offset of the cell
  uint8_t character;
  uint8_t attribute;
};

struct DecodeCase {
  const char* name;
  std::vector<uint8_t> data;
  std::vector<Cell> written;   // every cell the data writes, nothing else
};

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, WritesExactlyTheExpectedCells) {
  const DecodeCase& c = GetParam();
  // One row of slack past the screen shows a write below the last row.
  std::vector<uint8_t> memory(intro::kTextScreenBytes + intro::kTextRowBytes, kUntouched);
  // The decoder is given the screen without the slack row, while the comparison covers both, so a
  // write past the end is caught.
  intro::DecodeCrunchedScreen(c.data, std::span<uint8_t>(memory.data(), intro::kTextScreenBytes));

  std::vector<uint8_t> expected(memory.size(), kUntouched);
  for (const Cell& cell : c.written) {
    expected[size_t(cell.offset)] = cell.character;
    expected[size_t(cell.offset) + 1] = cell.attribute;
  }
  EXPECT_EQ(memory, expected);
}

std::vector<Cell> Run(int firstOffset, int count, uint8_t character, uint8_t attribute) {
  std::vector<Cell> cells;
  // A cell takes two bytes, character then attribute, hence the step of 2.
  for (int i = 0; i < count; ++i) cells.push_back({firstOffset + 2 * i, character, attribute});
  return cells;
}

// `count` new lines, then `rest`.
std::vector<uint8_t> AfterNewLines(int count, const std::vector<uint8_t>& rest) {
  // 18h is the new line code; 24 of them from the top lead to the last of the 25 rows, at offset
  // 24 * 160.
  std::vector<uint8_t> data(size_t(count), 0x18);
  for (uint8_t byte : rest) data.push_back(byte);
  return data;
}

// A run's count byte is one less than its length: 04h gives 5 cells and 4Fh a full row of 80.
// Attributes build up in parts: 1Bh flips the blink bit 80h, 13h sets background 3 and 0Eh
// foreground 14, together BEh. A second 1Bh takes the blink away again, FEh to 7Eh.
INSTANTIATE_TEST_SUITE_P(
    Codes, DecodeTest,
    testing::Values(
        DecodeCase{"CharacterRunInTheStartingAttribute", {0x1A, 0x04, 0x41}, Run(0, 5, 0x41, 0x00)},
        DecodeCase{"SpaceRunCountsOneMore", {0x0B, 0x19, 0x02}, Run(0, 3, ' ', 0x0B)},
        DecodeCase{"ForegroundKeepsBackgroundAndBlink",
                   {0x1B, 0x13, 0x0E, 'a', 0x01, 'b'},
                   {{0, 'a', 0xBE}, {2, 'b', 0xB1}}},
        DecodeCase{"BackgroundKeepsForegroundAndBlink",
                   {0x1B, 0x0E, 0x13, 'a', 0x17, 'b', 0x1B, 'c'},
                   {{0, 'a', 0xBE}, {2, 'b', 0xFE}, {4, 'c', 0x7E}}},
        DecodeCase{"UnusedCodesArePassedOver", {0x1C, 0x1D, 0x1E, 0x1F, 'q'}, {{0, 'q', 0x00}}},
        DecodeCase{"NewLineGoesBelowTheLineStart", {'a', 'b', 0x18, 'c'},
                   {{0, 'a', 0}, {2, 'b', 0}, {160, 'c', 0}}},
        // 82 cells wrap into the second row; the new line still goes to the
        // row below the one the line began on, over the wrapped cells.
        DecodeCase{"NewLineAfterAWrappedLine",
                   {0x1A, 0x51, 'x', 0x18, 'y'},
                   [] {
                     std::vector<Cell> cells = Run(0, 82, 'x', 0);
                     // Cell 80 of the run is the first of the second row, offset 160. The new line
                     // returns there and y replaces it, while cell 81 keeps its x.
                     cells[80] = {160, 'y', 0};
                     return cells;
                   }()},
        DecodeCase{"NothingBelowTheLastRow", AfterNewLines(24, {'z', 0x18, 0x19, 0x4F}), {{24 * 160, 'z', 0}}},
        DecodeCase{"RunCutShortAtTheEndOfTheScreen", AfterNewLines(24, {0x19, 0x4F, 0x19, 0x4F}),
                   Run(24 * 160, 80, ' ', 0)},
        DecodeCase{"MissingOperandsEndTheData", {'a', 0x1A, 0x03}, {{0, 'a', 0}}},
        DecodeCase{"MissingCountEndsTheData", {'a', 0x19}, {{0, 'a', 0}}}),
    [](const testing::TestParamInfo<DecodeCase>& test) { return std::string(test.param.name); });

TEST(Banner, PaintsRowsTwoToTenInBlueAndCyanAndNothingElse) {
  std::array<uint8_t, intro::kTextScreenBytes> screen;
  screen.fill(kUntouched);
  intro::DecodeCrunchedScreen(data::SetupScreenData, screen);

  const std::set<uint8_t> attributes = {0x01, 0x03, 0x0B, 0x0F, 0x11, 0x13};
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Rows and columns count from 1 here, so row 2, column 1 is offset 160.
      const size_t offset = size_t((row - 1) * 160 + (column - 1) * 2);
      const uint8_t character = screen[offset];
      const uint8_t attribute = screen[offset + 1];
      SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
      // Rows outside the banner must still hold the marker in both bytes, which shows that the
      // data does not even write spaces there.
      if (row < 2 || row > 10) {
        ASSERT_EQ(character, kUntouched);
        ASSERT_EQ(attribute, kUntouched);
        continue;
      }
      ASSERT_TRUE(attributes.count(attribute)) << int(attribute);
      // Printable ASCII, or the three shading blocks B0h to B2h of the PC character set.
      ASSERT_TRUE((character >= 0x20 && character < 0x7F) || (character >= 0xB0 && character <= 0xB2))
          << int(character);
    }
  }
}

}  // namespace
