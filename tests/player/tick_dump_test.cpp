// The per-tick dump of a small module that runs through the commands,
// compared line by line with the committed reference: a fault in the
// sequencer or an effect shows as the first line that differs.
//
// After an intended change of behaviour, write the reference anew with
// INTRO_WRITE_DUMPS=1 and read the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "player/internal/control.h"
#include "player/internal/sequencer.h"
#include "player/player.h"
#include "song_stepper.h"

namespace {

using namespace sequencer_test;
using s3m_test::Module;

// Two patterns at speed 3 over four channels: every command A to V at least
// once, in the combinations that hand work from row to row.
Module CommandTour() {
  // Without looping the song plays rows 0 to 11 of order 0, rows 2 to 4 of order 1, then order 3,
  // where the break in row 11 finds no further order and ends it. Pattern 0 thus plays twice, the
  // second time at the tempo of 144 that T90 left.
  Module m;
  m.initialSpeed = 3;
  m.globalVolume = 48;
  m.instruments = {s3m_test::Sampled(s3m_test::Ramp(3000)), s3m_test::Looped(s3m_test::Ramp(2000), 500, 1500)};
  // Twice 8363, so a note on this instrument sounds an octave above the same note on the first.
  m.instruments[1].c2Speed = 16726;
  m.instruments[1].volume = 40;
  m.patterns.resize(2);
  auto& a = m.patterns[0].rows;
  a[0] = {Cell(0, 0x40, 1, 50, Cmd('D'), 0x02), Cell(1, 0x50, 2, -1, Cmd('H'), 0x46), Cell(2, 0x37, 1),
          Cell(3, 0x45, 2, -1, Cmd('J'), 0x47)};
  a[1] = {Effect(0, 'D', 0x00), Effect(1, 'K', 0x02), Effect(3, 'J', 0x00)};
  a[2] = {Effect(0, 'D', 0xF4), Cell(1, 0x52, 0, -1, Cmd('G'), 0x08), Cell(2, 0x39, 0, -1, Cmd('L'), 0x05)};
  a[3] = {Effect(0, 'E', 0x08), Effect(1, 'G', 0x00), Effect(2, 'L', 0x00), Effect(3, 'Q', 0x32)};
  a[4] = {Effect(0, 'F', 0xF3), Effect(1, 'U', 0x83), Effect(2, 'R', 0x66), Effect(3, 'Q', 0x00)};
  a[5] = {Effect(0, 'E', 0xE4), Effect(1, 'S', 0x31), Effect(2, 'R', 0x00), Cell(3, 0x50, 1, 60, Cmd('O'), 0x04)};
  // SD1 starts its note on tick 1 and SC2 cuts on tick 2, both within ticks 0 to 2 of a row at
  // speed 3.
  a[6] = {Cell(0, 0x47, 1, -1, Cmd('S'), 0xD1), Effect(1, 'H', 0x43), Effect(2, 'S', 0xC2), Cell(3, 0x52, 0)};
  // SB0 marks row 7 and SB1 in row 9 goes back to it once, so rows 7 to 9 play twice; A02 in row 8
  // makes the repeat of row 7 run at speed 2.
  a[7] = {Effect(0, 'S', 0xB0), Effect(1, 'T', 0x60), Cell(2, 0x40, 2, 30), Effect(3, 'V', 0x30)};
  a[8] = {Effect(0, 'A', 0x02), Effect(1, 'I', 0x11), Effect(2, 'M', 0x01), Cell(3, 0xFE, 0)};
  a[9] = {Effect(0, 'S', 0xB1), Effect(1, 'S', 0x42), Effect(2, 'R', 0x48), Cell(3, 0x48, 2, 64)};
  a[10] = {Effect(0, 'S', 0xE1), Effect(1, 'A', 0x03), Effect(2, 'F', 0x10), Effect(3, 'E', 0x02)};
  // C02 enters the next pattern at row 2, so cells in its rows 0 and 1 would not play.
  a[11] = {Effect(0, 'C', 0x02), Effect(1, 'T', 0x90)};
  auto& b = m.patterns[1].rows;
  b[2] = {Cell(0, 0x60, 2, -1, Cmd('J'), 0x3C), Effect(1, 'D', 0x1F), Cell(2, 0x30, 1, -1, Cmd('E'), 0x10),
          Effect(3, 'U', 0x2F)};
  b[3] = {Effect(0, 'J', 0x00), Effect(1, 'D', 0x00), Effect(2, 'F', 0xF1), Cell(3, 0x52, 1, 20, Cmd('D'), 0x30)};
  b[4] = {Cell(0, 0x62, 0), Effect(1, 'V', 0x50), Effect(2, 'B', 0x03), Effect(3, 'S', 0xE2)};
  m.orders = {0, 1, 254, 0};
  return m;
}

std::vector<std::string> DumpOf(const Module& module, uint32_t ticks, bool loop = false) {
  std::vector<std::string> lines{player::kTickDumpHeader};
  loader_test::LoadFile(s3m_test::Build(module), loader_test::WithoutEms(), [&] {
    // A failed assertion leaves just this lambda; DumpOf then returns the header alone.
    ASSERT_TRUE(player::ModuleLoaded);
    player::MixRate = 45454;
    player::LoopSong = loop;
    player::StartSequencer();
    player::DumpTicks(ticks, [&](const std::string& line) { lines.push_back(line); });
  });
  return lines;
}

std::string ReferencePath(const std::string& name) {
  return std::string(INTRO_SOURCE_DIR) + "/tests/player/dumps/" + name + ".tsv";
}

TEST(TickDump, CommandTourMatchesTheReferenceLineByLine) {
  const std::vector<std::string> lines = DumpOf(CommandTour(), 100000);
  const std::string path = ReferencePath("command_tour");
  // The variable counts with whatever value, even 0. The stream closes at the end of this block,
  // so the comparison below reads the finished file.
  if (std::getenv("INTRO_WRITE_DUMPS") != nullptr) {
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::string line;
  size_t n = 0;
  for (; std::getline(in, line); ++n) {
    ASSERT_LT(n, lines.size()) << "the dump ends early, before reference line " << n + 1;
    ASSERT_EQ(lines[n], line) << "first difference at line " << n + 1 << " of " << path;
  }
  // The loop ends with the reference, so surplus lines of the dump show up in this count.
  EXPECT_EQ(n, lines.size()) << "the dump goes on beyond the reference";
}

TEST(TickDump, StopsAfterTheTickThatEndsTheSongUnlessItLoops) {
  Module m = OnePatternSong();
  m.initialSpeed = 1;
  const std::vector<std::string> once = DumpOf(m, 1000);
  EXPECT_EQ(once.size(), 1 + 64 * 4u) << "the header, then 64 ticks of four channels";
  // 45454 frames a second times 2.5 / 125 is 909.08, cut to 909 frames a tick.
  EXPECT_EQ(once[1], "0\t0\t0\t1\t125\t909\t0\t0\t0\t0\t0\t0\t0\t1");
  EXPECT_EQ(once.back().substr(0, 8), "63\t1\t63\t");

  const std::vector<std::string> looped = DumpOf(m, 70, true);
  EXPECT_EQ(looped.size(), 1 + 70 * 4u) << "a looping song goes on";
  // Index 1 + 63 * 4 is the first channel's line of tick 63. Its order is the one after the tick:
  // 0 again when looping, 1 when the song ends.
  EXPECT_EQ(looped[1 + 63 * 4].substr(0, 8), "63\t0\t63\t");
  EXPECT_EQ(looped[1 + 64 * 4].substr(0, 7), "64\t0\t0\t");
}

}  // namespace
