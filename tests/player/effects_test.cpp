// The effect commands on small modules built here, tick by tick, at speed 6
// unless a case says otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "player/internal/sequencer.h"
#include "song_stepper.h"

namespace {

using namespace sequencer_test;
using s3m_test::Module;

// The tests build a small song, let StepSong run it for a number of ticks, and compare the channel
// state recorded at each tick with values worked out by hand. steps.at(t, c) is channel c at tick
// t, counted from the song's start, so at speed 6 row 1 begins at tick 6. A beforeTick hook can
// plant a sample position, which then shows whether a tick restarted the sample. Notes carry the
// octave in the high nibble and the semitone in the low one: 52h is D-5.
constexpr uint8_t kC5 = 0x50, kD5 = 0x52;

// The playback step for a period, in 65536ths of a sample byte per output frame, rounded down:
// period 856 gives 24115, about 0.37 of a byte. The dividend needs 64 bits, and the period must
// not be 0.
uint32_t StepOf(uint32_t period) { return uint32_t(938308796416ull / (uint64_t(period) * 45454)); }

// One wave has 64 positions and a peak of 127: Sine(4) is 49, Sine(12) is 117 and Sine(16) is 127.
int Sine(int i) { return int(std::lround(127.0 * std::sin(2.0 * 3.14159265358979323846 * i / 64))); }

std::vector<int> Volumes(const Steps& steps, int channel) {
  std::vector<int> v;
  for (size_t t = 0; t < steps.ticks.size(); ++t) v.push_back(steps.at(t, channel).Volume);
  return v;
}

std::vector<int> Periods(const Steps& steps, int channel) {
  std::vector<int> v;
  for (size_t t = 0; t < steps.ticks.size(); ++t) v.push_back(steps.at(t, channel).Period);
  return v;
}

// A song whose row 0 holds `cell` on channel 0.
Module RowZero(const s3m_test::Entry& cell) {
  Module m = OnePatternSong();
  m.patterns[0].rows[0] = {cell};
  return m;
}

struct SlideCase {
  std::string name;
  uint8_t note;
  char command;
  int info;
  std::vector<int> values;   // ticks 0..5: volumes for D, periods for E and F
};

class Slides : public testing::TestWithParam<SlideCase> {};

TEST_P(Slides, MoveOnceOrEveryTickWithinTheLimits) {
  const SlideCase& c = GetParam();
  const Steps steps = StepSong(RowZero(Cell(0, c.note, 1, 32, Cmd(c.command), c.info)), 6);
  if (c.command == 'D') {
    EXPECT_EQ(Volumes(steps, 0), c.values);
  } else {
    EXPECT_EQ(Periods(steps, 0), c.values);
    // The step has to follow the period, or the slide would change the number without changing the
    // pitch heard.
    EXPECT_EQ(steps.at(5, 0).Step, StepOf(uint32_t(c.values.back())));
  }
}

// Plain slides wait for the row's second tick, while fine ones act once, on the first. D0F takes
// 15 a tick: 32, 17, 2, then stops at 0; upward the limit is 63. E and F count in units of 4, so
// 10h moves the period by 64 and the fine F2h by 8, but the extra fine E2h moves it by just 2. F08
// takes 32 a tick: 118 - 32 would be 86, so it stops at the minimum of 113.
INSTANTIATE_TEST_SUITE_P(
    Effects, Slides,
    testing::Values(
        SlideCase{"D0FSlidesDownEveryTickButTheFirst", kC5, 'D', 0x0F, {32, 17, 2, 0, 0, 0}},
        SlideCase{"DF0SlidesUp", kC5, 'D', 0xF0, {32, 47, 62, 63, 63, 63}},
        SlideCase{"DF3FineDownOnce", kC5, 'D', 0xF3, {29, 29, 29, 29, 29, 29}},
        SlideCase{"D3FFineUpOnce", kC5, 'D', 0x3F, {35, 35, 35, 35, 35, 35}},
        SlideCase{"D37IgnoresTheHighNibble", kC5, 'D', 0x37, {32, 25, 18, 11, 4, 0}},
        SlideCase{"E10By64EveryTick", kC5, 'E', 0x10, {856, 920, 984, 1048, 1112, 1176}},
        SlideCase{"EF2FineBy8Once", kC5, 'E', 0xF2, {864, 864, 864, 864, 864, 864}},
        SlideCase{"EE2ExtraFineBy2Once", kC5, 'E', 0xE2, {858, 858, 858, 858, 858, 858}},
        SlideCase{"EStopsAtMaxPeriod", 0x00, 'E', 0x10, {27392, 27392, 27392, 27392, 27392, 27392}},
        SlideCase{"F10By64EveryTick", kC5, 'F', 0x10, {856, 792, 728, 664, 600, 536}},
        SlideCase{"FF2FineBy8Once", kC5, 'F', 0xF2, {848, 848, 848, 848, 848, 848}},
        SlideCase{"FStopsAtMinPeriod", 0x70, 'F', 0x08, {214, 182, 150, 118, 113, 113}}),
    [](const testing::TestParamInfo<SlideCase>& case_) { return case_.param.name; });

TEST(Effects, ParameterMemoryIsSharedAcrossCommands) {
  Module m = OnePatternSong();
  m.patterns[0].rows[0] = {Cell(0, kC5, 1, 40, Cmd('E'), 0x05)};
  m.patterns[0].rows[1] = {Effect(0, 'D', 0x00)};
  const Steps steps = StepSong(m, 8);
  // E05 left 5 in the channel's memory. Row 1 starts at tick 6 and its slide first acts at tick 7:
  // 40 - 5 = 35.
  EXPECT_EQ(steps.at(7, 0).Volume, 35) << "D00 after E05 slides by 5";
}

TEST(TonePortamento, SlidesToTheNewNoteAndStopsExactlyOnIt) {
  Module m = OnePatternSong();
  m.patterns[0].rows[0] = {Cell(0, kC5, 1)};
  m.patterns[0].rows[1] = {Cell(0, kD5, 0, -1, Cmd('G'), 0x10)};
  StepOptions options;
  // Planted before each tick, so a position of 0 after tick 6 would betray a restarted sample.
  options.beforeTick = [](uint32_t) { player::Channels[0].Position = 0x00050000; };
  const Steps steps = StepSong(m, 12, options);
  // D-5 is 762: from 856 by 64 a tick, then exactly onto it.
  EXPECT_EQ(Periods(steps, 0), (std::vector<int>{856, 856, 856, 856, 856, 856, 856, 792, 762, 762, 762, 762}));
  // On the row's first tick the target is set but the period stays at 856; the slide begins a tick
  // later.
  EXPECT_EQ(steps.at(6, 0).PortaTarget, 762);
  EXPECT_EQ(steps.at(6, 0).Step, StepOf(856)) << "the pitch does not jump";
  EXPECT_EQ(steps.at(6, 0).Position, 0x00050000u) << "the sample is not restarted";
  EXPECT_EQ(steps.at(8, 0).Step, StepOf(762));
}

TEST(TonePortamento, OnASilentChannelTheNoteSimplyPlays) {
  Module m = OnePatternSong();
  // FEh cuts the note, which leaves the channel silent with no pitch to slide from.
  m.patterns[0].rows[0] = {Cell(0, 0xFE, 0)};
  m.patterns[0].rows[1] = {Cell(0, kD5, 1, -1, Cmd('G'), 0x10)};
  const Steps steps = StepSong(m, 9);
  EXPECT_FALSE(steps.at(0, 0).Active);
  EXPECT_TRUE(steps.at(6, 0).Active);
  // No slide is left pending, so D-5 sounds at its own period from the start.
  EXPECT_EQ(steps.at(6, 0).TickEffect, 0);
  EXPECT_EQ(steps.at(8, 0).Period, 762);
}

TEST(Vibrato, RestartsWithANoteContinuesWithoutAndEndsOnItsBase) {
  Module m = OnePatternSong();
  // At speed 4 the rows begin at ticks 0, 4, 8 and 12.
  m.initialSpeed = 4;
  m.patterns[0].rows[0] = {Cell(0, kC5, 1, -1, Cmd('H'), 0x48)};
  m.patterns[0].rows[1] = {Effect(0, 'H', 0x00)};
  m.patterns[0].rows[2] = {Cell(0, kC5, 0, -1, Cmd('H'), 0x00)};
  m.patterns[0].rows[3] = {Cell(0, -1, 0, 40)};
  const Steps steps = StepSong(m, 14);
  // H48 moves the wave 4 positions a tick with depth 8. Position 4 gives 49 × 8 >> 4 = 24, so
  // period 880; position 12 gives 58, so 914.
  auto swung = [](int position) { return 856 + ((Sine(position) * 8) >> 4); };
  // Row 0 ticks 1..3: wave positions 4, 8, 12; row 1 goes on from there.
  EXPECT_EQ(steps.at(1, 0).Period, swung(4));
  EXPECT_EQ(steps.at(3, 0).Period, swung(12));
  EXPECT_EQ(steps.at(4, 0).Period, swung(12)) << "a row's first tick runs no vibrato";
  EXPECT_EQ(steps.at(5, 0).Period, swung(16)) << "H00 without a note continues";
  EXPECT_EQ(steps.at(9, 0).Period, swung(4)) << "a note restarts the wave";
  EXPECT_EQ(steps.at(12, 0).Period, 856) << "a row without H returns to the base";
  EXPECT_EQ(steps.at(12, 0).Step, StepOf(856));
}

TEST(Vibrato, KeepsAPeriodThatExistsBeyondTheInstrumentsLimits) {
  Module m = OnePatternSong();
  // One row of 16 ticks lets the wave reach its peak, position 16, at tick 4 and its trough,
  // position 48, at tick 12.
  m.initialSpeed = 16;
  m.instruments[0].c2Speed = 3000;   // C-0 then lies at MaxPeriod 65451
  m.patterns[0].rows[0] = {Cell(0, 0x00, 1, -1, Cmd('H'), 0x4F), Cell(1, 0x90, 1, -1, Cmd('U'), 0x4F)};
  m.instruments.push_back(s3m_test::Sampled(s3m_test::Ramp(100)));
  m.patterns[0].rows[0].push_back(Cell(2, 0x90, 2, -1, Cmd('H'), 0x4F));   // C-9 at 8363: MinPeriod 113
  const Steps steps = StepSong(m, 16);
  // Depth 15 swings by 127 × 15 >> 4 = 119, and 65570 would wrap round to a tiny period in 16
  // bits.
  EXPECT_EQ(steps.at(4, 0).Period, 65535) << "65451 + 119 stays in 16 bits";
  EXPECT_EQ(steps.at(12, 2).Period, 1) << "113 - 119 stays above 0";
  EXPECT_EQ(steps.at(12, 2).Step, StepOf(1));
  // 1905 >> 8 is 7, so the period is 322, where a plain vibrato of the same depth would add 119.
  EXPECT_EQ(steps.at(4, 1).Period, 315 + ((127 * 15) >> 8)) << "fine vibrato shifts by 8";
}

TEST(Arpeggio, StepsThroughTheThreeNotesFromTheSecondTick) {
  // 37h adds 3 and 7 semitones to C-5, giving D#5 and G-5; the tick number modulo 3 picks the
  // note.
  const Steps steps = StepSong(RowZero(Cell(0, kC5, 1, -1, Cmd('J'), 0x37)), 7);
  const uint32_t c5 = StepOf(856), ds5 = StepOf(720), g5 = StepOf(570);
  std::vector<uint32_t> played;
  for (size_t t = 0; t < steps.ticks.size(); ++t) played.push_back(steps.at(t, 0).Step);
  EXPECT_EQ(played, (std::vector<uint32_t>{c5, ds5, g5, c5, ds5, g5, c5}));

  // Semitones carry into the octave at 12, not at 16: 11 + 15 = 26 is two octaves and 2, so 4Bh
  // becomes 62h.
  const Steps high = StepSong(RowZero(Cell(0, 0x4B, 1, -1, Cmd('J'), 0xF0)), 1);
  EXPECT_EQ(high.at(0, 0).ArpeggioNote1, 0x62) << "B-4 and 15 semitones is D-6";
}

TEST(Arpeggio, EndsOnItsBaseNote) {
  Module m = OnePatternSong();
  m.patterns[0].rows[0] = {Cell(0, kC5, 1, -1, Cmd('J'), 0x37)};
  const Steps steps = StepSong(m, 7);
  // Tick 5 is the row's last and sounds the third note; row 1 has no effect, so its first tick has
  // to bring back C-5.
  EXPECT_EQ(steps.at(5, 0).Step, StepOf(570));
  EXPECT_EQ(steps.at(6, 0).Step, StepOf(856));
}

struct RetrigCase {
  std::string name;
  int info;
  std::vector<int> restartTicks;
  std::vector<int> volumes;   // ticks 0..5, from 40
};

class Retrigger : public testing::TestWithParam<RetrigCase> {};

TEST_P(Retrigger, RestartsTheSampleOnItsTicksAndChangesTheVolume) {
  const RetrigCase& c = GetParam();
  StepOptions options;
  options.beforeTick = [](uint32_t) { player::Channels[0].Position = 0x00090000; };
  const Steps steps = StepSong(RowZero(Cell(0, kC5, 1, 40, Cmd('Q'), c.info)), 6, options);
  std::vector<int> restarted;
  // Tick 0 is left out because the note itself starts there.
  for (int t = 1; t < 6; ++t) {
    if (steps.at(size_t(t), 0).Position == 0) restarted.push_back(t);
  }
  EXPECT_EQ(restarted, c.restartTicks);
  EXPECT_EQ(Volumes(steps, 0), c.volumes);
}

// The low nibble is the interval, with tick 0 counted: an interval of 3 fires on ticks 2 and 5,
// and 0 drops the command. The high nibble changes the volume at each restart: 1 takes 1, 5 takes
// 16, 6 leaves five eighths rounded down (40, 25, 15, 9), 7 halves, B adds 4, D adds 16, E gives
// half as much again and F doubles, all kept within 0 to 63.
INSTANTIATE_TEST_SUITE_P(
    Effects, Retrigger,
    testing::Values(RetrigCase{"Q13", 0x13, {2, 5}, {40, 40, 39, 39, 39, 38}},
                    RetrigCase{"Q01EveryTick", 0x01, {1, 2, 3, 4, 5}, {40, 40, 40, 40, 40, 40}},
                    RetrigCase{"Q52", 0x52, {1, 3, 5}, {40, 24, 24, 8, 8, 0}},
                    RetrigCase{"Q61", 0x61, {1, 2, 3, 4, 5}, {40, 25, 15, 9, 5, 3}},
                    RetrigCase{"Q71", 0x71, {1, 2, 3, 4, 5}, {40, 20, 10, 5, 2, 1}},
                    RetrigCase{"Q81", 0x81, {1, 2, 3, 4, 5}, {40, 40, 40, 40, 40, 40}},
                    RetrigCase{"QB1", 0xB1, {1, 2, 3, 4, 5}, {40, 44, 48, 52, 56, 60}},
                    RetrigCase{"QD1", 0xD1, {1, 2, 3, 4, 5}, {40, 56, 63, 63, 63, 63}},
                    RetrigCase{"QE1", 0xE1, {1, 2, 3, 4, 5}, {40, 60, 63, 63, 63, 63}},
                    RetrigCase{"QF1", 0xF1, {1, 2, 3, 4, 5}, {40, 63, 63, 63, 63, 63}},
                    RetrigCase{"Q10IsDropped", 0x10, {}, {40, 40, 40, 40, 40, 40}}),
    [](const testing::TestParamInfo<RetrigCase>& case_) { return case_.param.name; });

TEST(Tremolo, SwingsAroundTheVolumeACellGives) {
  Module m = OnePatternSong();
  m.initialSpeed = 5;
  m.patterns[0].rows[0] = {Cell(0, kC5, 1, 32, Cmd('R'), 0x48)};
  m.patterns[0].rows[1] = {Cell(0, -1, 0, 20, Cmd('R'), 0x00)};
  const Steps steps = StepSong(m, 7);
  // Position 4 gives 49 × 8 >> 6 = 6, so the volume is 38.
  EXPECT_EQ(steps.at(1, 0).Volume, 32 + ((Sine(4) * 8) >> 6));
  // The wave goes on across the row, from position 16 at tick 4 to 20 at tick 6: 117 × 8 >> 6 =
  // 14, so 34.
  EXPECT_EQ(steps.at(6, 0).Volume, 20 + ((Sine(20) * 8) >> 6)) << "the cell's volume is the new base";
}

TEST(NoteCutAndDelay, FireOnTheirTick) {
  Module m = OnePatternSong();
  m.patterns[0].rows[0] = {Cell(0, kC5, 1, -1, Cmd('S'), 0xC3), Cell(1, kC5, 1, -1, Cmd('S'), 0xC0),
                           Cell(2, kC5, 1)};
  m.patterns[0].rows[1] = {Cell(2, kD5, 1, 30, Cmd('S'), 0xD2), Cell(3, kD5, 1, 70, Cmd('S'), 0xD0)};
  StepOptions options;
  // Keeps channel 2 away from position 0, so that a 0 at tick 8 can only come from the delayed
  // note starting.
  options.beforeTick = [](uint32_t) { player::Channels[2].Position = 0x00030000; };
  const Steps steps = StepSong(m, 12, options);
  EXPECT_TRUE(steps.at(2, 0).Active);
  EXPECT_FALSE(steps.at(3, 0).Active) << "SC3 cuts on tick 3";
  EXPECT_TRUE(steps.at(5, 1).Active) << "SC0 does nothing";
  EXPECT_EQ(steps.at(7, 2).Period, 856) << "SD2 holds the note back";
  EXPECT_EQ(steps.at(7, 2).Volume, 63);
  EXPECT_EQ(steps.at(8, 2).Period, 762) << "and starts it on tick 2";
  EXPECT_EQ(steps.at(8, 2).Position, 0u);
  EXPECT_EQ(steps.at(8, 2).Volume, 30);
  EXPECT_EQ(steps.at(6, 3).Period, 762) << "SD0 plays the cell at once";
  // The cell asks for 70 and gets the limit of 63.
  EXPECT_EQ(steps.at(6, 3).Volume, 63);
}

TEST(NoteDelay, AHeldCellWithoutAUsableInstrumentLeavesTheChannelAsItWas) {
  Module m = OnePatternSong();
  m.instruments.push_back(s3m_test::Sampled({}));
  m.instruments.back().type = 2;   // an adlib instrument, no sample
  m.patterns[0].rows[0] = {Cell(0, 0xFE, 0)};
  m.patterns[0].rows[1] = {Cell(0, kD5, 2, 90, Cmd('S'), 0xD1), Cell(1, kD5, 0, -1, Cmd('S'), 0xD1)};
  const Steps steps = StepSong(m, 8);
  EXPECT_FALSE(steps.at(7, 0).Active) << "no sample to sound";
  // The held 90 is cut to 64, one more than the 63 a cell played at once can reach.
  EXPECT_EQ(steps.at(7, 0).Volume, 64) << "a held volume stays inside the table";
  EXPECT_EQ(steps.at(7, 0).SampleSegment, 0);
  // Channel 1 has had no instrument, so there is nothing to work out a period from and it stays 0.
  EXPECT_EQ(steps.at(7, 1).Period, 0);
}

TEST(SampleOffset, StartsNotesAtItsByteUntilAnInstrumentIsSet) {
  Module m = OnePatternSong(6000);
  // The offset counts in 256 bytes: 8 × 256 = 2048, within the sample's 6000. Position keeps the
  // byte in its upper 16 bits.
  m.patterns[0].rows[0] = {Cell(0, kC5, 1, -1, Cmd('O'), 0x08)};
  m.patterns[0].rows[1] = {Cell(0, kD5, 0)};
  m.patterns[0].rows[2] = {Cell(0, kD5, 1)};
  const Steps steps = StepSong(m, 13);
  EXPECT_EQ(steps.at(0, 0).Position, 2048u << 16);
  EXPECT_EQ(steps.at(6, 0).Position, 2048u << 16) << "the next note without an instrument starts there again";
  EXPECT_EQ(steps.at(12, 0).Position, 0u) << "an instrument resets it";
}

TEST(SampleOffset, AtOrBeyondTheEndPlaysTheLoopOrNothing) {
  Module m = OnePatternSong(1000);
  m.instruments.push_back(s3m_test::Looped(s3m_test::Ramp(1000), 100, 900));
  // O04 points to byte 1024, past both 1000-byte samples, but only the second has a loop to fall
  // back on, from byte 100. O03 points to 768, which still lies inside.
  m.patterns[0].rows[0] = {Cell(0, kC5, 1, -1, Cmd('O'), 0x04), Cell(1, kC5, 2, -1, Cmd('O'), 0x04),
                           Cell(2, kC5, 1, -1, Cmd('O'), 0x03)};
  const Steps steps = StepSong(m, 1);
  EXPECT_FALSE(steps.at(0, 0).Active) << "byte 1024 of 1000";
  EXPECT_TRUE(steps.at(0, 1).Active);
  EXPECT_EQ(steps.at(0, 1).Position, 100u << 16) << "a looped sample plays its loop";
  EXPECT_TRUE(steps.at(0, 2).Active);
  EXPECT_EQ(steps.at(0, 2).Position, 768u << 16);
}

TEST(Waveforms, S3AndS4ChooseTheWavesAndWaveform3IsTheSine) {
  Module m = OnePatternSong();
  m.initialSpeed = 3;
  // S3x picks the vibrato's wave and S4x the tremolo's: 1 is the ramp, 2 the square. The choice is
  // made in row 0 and has to last into row 1.
  m.patterns[0].rows[0] = {Cell(0, kC5, 1, -1, Cmd('S'), 0x31), Cell(1, kC5, 1, -1, Cmd('S'), 0x42),
                           Cell(2, kC5, 1, -1, Cmd('S'), 0x33)};
  m.patterns[0].rows[1] = {Effect(0, 'H', 0x88), Cell(1, -1, 0, 32, Cmd('R'), 0x8F), Effect(2, 'H', 0x88)};
  const Steps steps = StepSong(m, 5);
  // At speed 3 tick 4 is row 1's second, so the wave stands at position 8: (16 - 127) × 8 >> 4 =
  // -56, and the period is 800.
  EXPECT_EQ(steps.at(4, 0).Period, 856 + (((2 * 8 - 127) * 8) >> 4)) << "ramp";
  // 127 × 15 >> 6 = 29, so the volume is 61.
  EXPECT_EQ(steps.at(4, 1).Volume, 32 + ((127 * 15) >> 6)) << "square, first half";
  EXPECT_EQ(steps.at(4, 2).Period, 856 + ((Sine(8) * 8) >> 4)) << "sine";
}

}  // namespace
