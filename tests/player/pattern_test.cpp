// Unpacking patterns: the cells, the entries that are dropped, and packed
// patterns that end early, run long or come with a length word that leaves
// out its own two bytes.
#include <gtest/gtest.h>

#include <array>

#include "player/internal/module.h"
#include "player/internal/pattern_unpack.h"
#include "player/player.h"
#include "support/machine_harness.h"
#include "support/s3m_builder.h"

namespace {

using loader_test::LoadFile;
using Cell = std::array<uint8_t, 5>;
// Byte order in a cell is note, instrument, volume, command, info. A missing note, volume or
// command is FFh, while a missing instrument or info is 0, so a buffer of zeros is not a buffer of
// empty cells.
constexpr Cell kEmpty = {0xFF, 0x00, 0xFF, 0xFF, 0x00};

// Cells lie row by row, five bytes each: with 4 channels, row 63 channel 3 starts at (63 * 4 + 3)
// * 5 = 1275 and ends the 1280-byte pattern. A buffer that is too short makes at() throw instead
// of reading past it.
Cell CellAt(const std::vector<uint8_t>& cells, int channels, int row, int channel) {
  Cell c;
  for (int i = 0; i < 5; ++i) c[i] = cells.at(size_t((row * channels + channel) * 5 + i));
  return c;
}

// The first byte of an entry holds the channel in its low five bits; 20h announces note and
// instrument, 40h volume, 80h command and info, and a 0 byte ends the row. E1h is thus channel 1
// with all five bytes. E5h names channel 5 of 2: its five bytes must still be consumed, or the
// first of them would be taken for the next entry.
TEST(UnpackRows, FillsCellsAsTheFlagsSayAndDropsWhatDoesNotFit) {
  struct Case {
    const char* what;
    std::vector<uint8_t> packed;
    // Counts the row ends met, not the rows with data: without a 0 byte the result is 0, although
    // the volume is already stored.
    int rows;
    Cell row0channel1;
  } cases[] = {
      {"every field", {0xE1, 0x41, 0x05, 0x20, 0x13, 0x07, 0}, 1, {0x41, 0x05, 0x20, 0x13, 0x07}},
      {"note only", {0x21, 0x32, 0x02, 0}, 1, {0x32, 0x02, 0xFF, 0xFF, 0x00}},
      {"volume only", {0x41, 0x10, 0}, 1, {0xFF, 0x00, 0x10, 0xFF, 0x00}},
      {"command only", {0x81, 0x01, 0x06, 0}, 1, {0xFF, 0x00, 0xFF, 0x01, 0x06}},
      {"a channel above the count is read and dropped", {0xE5, 1, 2, 3, 4, 5, 0x41, 0x30, 0}, 1,
       {0xFF, 0x00, 0x30, 0xFF, 0x00}},
      {"an entry cut short by the end", {0x41, 0x30, 0, 0xE1, 0x41}, 1, {0xFF, 0x00, 0x30, 0xFF, 0x00}},
      {"no row end at all", {0x41, 0x30}, 0, {0xFF, 0x00, 0x30, 0xFF, 0x00}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> cells(64 * 2 * 5);
    // Has to come before the unpacking, since cells without an entry are expected to keep what is
    // put here.
    player::FillEmptyCells(cells);
    EXPECT_EQ(player::UnpackRows(c.packed, 2, cells), c.rows) << c.what;
    EXPECT_EQ(CellAt(cells, 2, 0, 1), c.row0channel1) << c.what;
    EXPECT_EQ(CellAt(cells, 2, 0, 0), kEmpty) << c.what;
    // In the cut-short case the broken entry belongs to this cell: its note 41h was present, but
    // an incomplete entry must leave nothing behind.
    EXPECT_EQ(CellAt(cells, 2, 1, 1), kEmpty) << c.what;
  }
}

// The buffer has room for exactly 64 rows of one channel, 320 bytes, so storing the 65th row's
// volume would write past its end.
TEST(UnpackRows, StopsAfterTheSixtyFourthRow) {
  std::vector<uint8_t> packed(64, 0);
  packed.insert(packed.end(), {0x41, 0x30, 0});   // a 65th row
  std::vector<uint8_t> cells(64 * 5);
  player::FillEmptyCells(cells);
  EXPECT_EQ(player::UnpackRows(packed, 1, cells), 64);
  for (int row = 0; row < 64; ++row) EXPECT_EQ(CellAt(cells, 1, row, 0), kEmpty);
}

TEST(LoadPattern, UnpacksEveryPatternAndPassesAbsentOnes) {
  s3m_test::Module m;
  m.patterns.resize(3);
  // Entries give channel, note, instrument, volume, command and info; -1 stands for a field that
  // is left out.
  m.patterns[0].rows[0].push_back({0, 0x40, 1, 64, 1, 6});
  m.patterns[0].rows[63].push_back({3, 0xFE, 0, -1, -1, 0});
  m.patterns[1].absent = true;
  m.patterns[2].rows[10].push_back({2, -1, 0, 12, 20, 0x80});
  m.orders = {0, 1, 2};
  for (const auto& machine : {loader_test::Machine{}, loader_test::WithoutEms()}) {
    std::vector<uint8_t> p0, p2;
    // Starts at 1 so that the 0 expected below can only have come from the table.
    player::PatternRef ref1 = 1;
    const auto loaded = LoadFile(s3m_test::Build(m), machine, [&] {
      p0 = loader_test::PatternCells(0);
      p2 = loader_test::PatternCells(2);
      ref1 = player::PatternTable[1];
    });
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_TRUE(loaded.Clean());
    EXPECT_EQ(ref1, 0);
    EXPECT_EQ(CellAt(p0, 4, 0, 0), (Cell{0x40, 1, 64, 1, 6}));
    EXPECT_EQ(CellAt(p0, 4, 63, 3), (Cell{0xFE, 0, 0xFF, 0xFF, 0}));
    EXPECT_EQ(CellAt(p0, 4, 1, 0), kEmpty);
    EXPECT_EQ(CellAt(p2, 4, 10, 2), (Cell{0xFF, 0, 12, 20, 0x80}));
    EXPECT_EQ(CellAt(p2, 4, 10, 1), kEmpty);
  }
}

// Ninety-nine absent patterns come before the only one with data; the program must get through
// them and end with exit code 0.
TEST(LoadPattern, ALongRunOfAbsentPatternsIsNoKeyWait) {
  s3m_test::Module m;
  m.patterns.resize(100);
  for (auto& p : m.patterns) p.absent = true;
  m.patterns[99].absent = false;
  m.instruments.assign(99, s3m_test::Instrument{});
  for (auto& i : m.instruments) i.type = 0;
  const auto loaded = LoadFile(s3m_test::Build(m));
  EXPECT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(loaded.exitCode, 0);
}

TEST(LoadPattern, RowsMissingAtTheEndStayEmpty) {
  s3m_test::Module m;
  m.patterns.resize(2);
  m.patterns[0].rawPacked = {0x41, 0x20, 0, 0, 0x42, 0x21};   // two rows, then an entry without end
  m.patterns[1].rows[5].push_back({1, 0x51, 2, -1, -1, 0});
  std::vector<uint8_t> p0, p1;
  const auto loaded = LoadFile(s3m_test::Build(m), {}, [&] {
    p0 = loader_test::PatternCells(0);
    p1 = loader_test::PatternCells(1);
  });
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(CellAt(p0, 4, 0, 1), (Cell{0xFF, 0, 0x20, 0xFF, 0}));
  // The last entry has all its bytes and lacks only the row end, so it is kept, in row 2 after two
  // finished rows.
  EXPECT_EQ(CellAt(p0, 4, 2, 2), (Cell{0xFF, 0, 0x21, 0xFF, 0}));
  for (int row = 3; row < 64; ++row) EXPECT_EQ(CellAt(p0, 4, row, 2), kEmpty) << row;
  EXPECT_EQ(CellAt(p1, 4, 5, 1), (Cell{0x51, 2, 0xFF, 0xFF, 0})) << "the next pattern is found as before";
}

// The reader normally takes two bytes off the length word for the word itself. Done here, that
// would lose the last two packed bytes: the instrument 14h of pattern 0, or the info 22h of
// pattern 1, and the row end. The entry in row 63 would then be cut short and dropped, which is
// why both patterns have their notes there.
TEST(LoadPattern, ALengthWordThatLeavesItselfOutStillGivesTheLastRow) {
  s3m_test::Module m;
  m.patterns.resize(2);
  m.patterns[0].rows[63].push_back({2, 0x44, 0x14, -1, -1, 0});
  m.patterns[1].rows[63].push_back({1, 0x45, 0x03, -1, 0x10, 0x22});
  m.lengthCountsItself = false;
  std::vector<uint8_t> p0, p1;
  const auto loaded = LoadFile(s3m_test::Build(m), {}, [&] {
    p0 = loader_test::PatternCells(0);
    p1 = loader_test::PatternCells(1);
  });
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(CellAt(p0, 4, 63, 2), (Cell{0x44, 0x14, 0xFF, 0xFF, 0}));
  EXPECT_EQ(CellAt(p1, 4, 63, 1), (Cell{0x45, 0x03, 0xFF, 0x10, 0x22}));
}

// The limit is 10,240 packed bytes, inclusive. All bytes are row ends, so the contents are
// harmless and the size alone decides; the refused load must also leave nothing allocated.
TEST(LoadPattern, PackedRowsMustFitTheScratchBlock) {
  for (size_t size : {10240u, 10241u}) {
    s3m_test::Module m;
    m.patterns.resize(1);
    m.patterns[0].rawPacked.assign(size, 0);
    const auto loaded = LoadFile(s3m_test::Build(m));
    EXPECT_EQ(loaded.ok, size == 10240) << size;
    EXPECT_EQ(loaded.error, size == 10240 ? player::kNoError : player::kFileCorrupt) << size;
    EXPECT_TRUE(loaded.Clean());
  }
}

// The module has no samples, and the cut takes ten bytes from the pattern at the file's end.
TEST(LoadPattern, APatternCutShortByTheFileEndIsCorrupt) {
  s3m_test::Module m;
  m.patterns.push_back(s3m_test::BusyPattern(4));
  std::vector<uint8_t> file = s3m_test::Build(m);
  file.erase(file.end() - 10, file.end());
  const auto loaded = LoadFile(file);
  EXPECT_EQ(loaded.error, player::kFileCorrupt);
  EXPECT_TRUE(loaded.Clean());
}

}  // namespace
