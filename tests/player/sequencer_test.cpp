// The sequencer on small modules built here, tick by tick: the length of
// ticks and rows, the order walk, notes, instruments and their limits.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pc/cpu.h"
#include "player/internal/sequencer.h"
#include "player/player.h"
#include "song_stepper.h"

namespace {

using namespace sequencer_test;
using s3m_test::Module;

// (order, row) of every tick's row; at speed 1 every tick plays one.
std::vector<std::pair<int, int>> PlayedRows(const Steps& steps) {
  // At a higher speed a row shows up once for each of its ticks, so lists built from RowRun fit
  // songs at speed 1 or rows that pass in a single tick.
  std::vector<std::pair<int, int>> rows;
  for (const Tick& t : steps.ticks) rows.emplace_back(t.fromOrder, t.row);
  return rows;
}

// Both ends are included: RowRun(0, 3, 3) is one row, and a last row before the first gives an
// empty list.
std::vector<std::pair<int, int>> RowRun(int order, int first, int last) {
  std::vector<std::pair<int, int>> rows;
  for (int r = first; r <= last; ++r) rows.emplace_back(order, r);
  return rows;
}

std::vector<std::pair<int, int>> Joined(std::initializer_list<std::vector<std::pair<int, int>>> parts) {
  std::vector<std::pair<int, int>> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// One tick per row makes the tick number count the rows played. Patterns added by the resize are
// empty until a test fills them.
Module SpeedOneSong(int patterns, std::vector<uint8_t> orders) {
  Module m = OnePatternSong();
  m.initialSpeed = 1;
  m.patterns.resize(size_t(patterns));
  m.orders = std::move(orders);
  return m;
}

TEST(SequencerTiming, ARowIsSpeedTicksOfFramesPerTick) {
  // Thirteen ticks at speed 6 are two whole rows (ticks 0 to 5 and 6 to 11) and the first tick of
  // row 2.
  const Steps steps = StepSong(OnePatternSong(), 13);
  ASSERT_EQ(steps.ticks.size(), 13u);
  for (size_t t = 0; t < steps.ticks.size(); ++t) {
    EXPECT_EQ(steps.ticks[t].frames, 909) << t;   // 45454 / 50 * 125 / 125
    EXPECT_EQ(steps.ticks[t].row, t / 6) << t;
  }
}

// Both rows carry a volume slide, which acts only on the ticks after a row's first. At speed 1
// there are none, so the volume stays 40.
TEST(SequencerTiming, AtSpeedOneThePerTickEffectsNeverRun) {
  Module m = SpeedOneSong(1, {0});
  m.patterns[0].rows[0] = {Cell(0, 0x50, 1, 40, Cmd('D'), 0x0F)};
  m.patterns[0].rows[1] = {Effect(0, 'D', 0x0F)};
  const Steps steps = StepSong(m, 4);
  for (size_t t = 0; t < steps.ticks.size(); ++t) EXPECT_EQ(steps.at(t, 0).Volume, 40) << t;
}

// A tempo command below 20h is ignored, and a header tempo of 20 gives way to 125. The frames are
// 45454 * 2.5 / tempo, cut to a whole number: 113635 / 32 gives 3551, and 113635 / 150 gives 757.
TEST(SequencerTiming, TempoFromThirtyTwoOnAndAModuleTempoTooLowPlaysAtTheDefault) {
  struct Case {
    int initialTempo;
    int tempoCommand;   // < 0: none on row 0
    int tempo;          // after row 0
    int frames;
  };
  // After T20, so that a tempo left by the machine before would show.
  for (const Case& c : {Case{125, 0x20, 32, 3551}, Case{20, -1, 125, 909}, Case{125, 0x1F, 125, 909},
                        Case{125, 0x00, 125, 909}, Case{150, -1, 150, 757}}) {
    SCOPED_TRACE(c.initialTempo * 1000 + c.tempoCommand);
    Module m = OnePatternSong();
    m.initialTempo = uint8_t(c.initialTempo);
    if (c.tempoCommand >= 0) m.patterns[0].rows[0] = {Effect(0, 'T', c.tempoCommand)};
    const Steps steps = StepSong(m, 2);
    // At speed 6, tick 1 still belongs to row 0, so the command must already count within its own
    // row.
    EXPECT_EQ(steps.ticks[1].tempo, c.tempo);
    EXPECT_EQ(steps.ticks[1].frames, c.frames);
  }
}

// Entry 254 is passed over without using a tick, so order 2 follows order 0 directly; 255 ends the
// list. The looping run of 130 ticks is 64 + 64 rows and the first two of the restart.
TEST(OrderWalk, SkipAndEndMarkersEndOrRestartTheSong) {
  const Module m = SpeedOneSong(6, {3, 254, 5, 255});
  const Steps once = StepSong(m, 1000);
  EXPECT_TRUE(once.stopped);
  EXPECT_EQ(PlayedRows(once), Joined({RowRun(0, 0, 63), RowRun(2, 0, 63)}));

  StepOptions loop;
  loop.loop = true;
  const Steps looped = StepSong(m, 130, loop);
  EXPECT_FALSE(looped.stopped);
  EXPECT_EQ(PlayedRows(looped), Joined({RowRun(0, 0, 63), RowRun(2, 0, 63), RowRun(0, 0, 1)}));
}

struct JumpCase {
  std::string name;
  std::vector<s3m_test::Entry> row0;
  bool loop;
  bool stops;           // the song ends after row 0
  int order, row;       // else: what tick 1 plays
};

class BreakAndJump : public testing::TestWithParam<JumpCase> {};

// At speed 1, tick 1 plays whatever row 0 led to. Order 2 is a skip marker, so a jump to it must
// land on order 3.
TEST_P(BreakAndJump, DecideTheNextRow) {
  const JumpCase& c = GetParam();
  Module m = SpeedOneSong(3, {0, 1, 254, 2});
  m.patterns[0].rows[0] = c.row0;
  StepOptions options;
  options.loop = c.loop;
  const Steps steps = StepSong(m, 2, options);
  if (c.stops) {
    EXPECT_TRUE(steps.stopped);
    EXPECT_EQ(steps.ticks.size(), 1u);
    return;
  }
  // ticks[1] is read next, so a song that stopped too early has to leave the test here.
  ASSERT_EQ(steps.ticks.size(), 2u);
  EXPECT_EQ(steps.ticks[1].fromOrder, c.order);
  EXPECT_EQ(steps.ticks[1].row, c.row);
}

// C21 means row 21, not 33: its hex digits are read as decimal ones. C99 would be row 99, beyond
// 63, and becomes row 0. With a break and a jump on one row, B03 is dropped and the next order
// starts at row 5. The names become part of the test names, where googletest takes only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Sequencer, BreakAndJump,
    testing::Values(
        JumpCase{"BreakBeatsJump", {Effect(0, 'C', 0x05), Effect(1, 'B', 0x03)}, false, false, 1, 5},
        JumpCase{"BreakIsTwoDecimalDigits", {Effect(0, 'C', 0x21)}, false, false, 1, 21},
        JumpCase{"BreakBeyondRow63GoesToTheFirstRow", {Effect(0, 'C', 0x99)}, false, false, 1, 0},
        JumpCase{"JumpToTheOrder", {Effect(0, 'B', 0x01)}, false, false, 1, 0},
        JumpCase{"JumpOntoASkipMarkerGoesOn", {Effect(0, 'B', 0x02)}, false, false, 3, 0},
        JumpCase{"JumpPastTheEndStops", {Effect(0, 'B', 0x09)}, false, true, 0, 0},
        JumpCase{"JumpPastTheEndRestartsWhenLooping", {Effect(0, 'B', 0x09)}, true, false, 0, 0}),
    [](const testing::TestParamInfo<JumpCase>& case_) { return case_.param.name; });

// Number 150 lies beyond the table and pattern 1 is absent, yet each still takes 64 rows. They
// pass at one tick a row though the speed is 6, and that speed must be unchanged when pattern 0
// starts at tick 128.
TEST(OrderWalk, APatternNumberBeyondTheTableOrNotLoadedPassesOneRowATick) {
  Module m = OnePatternSong();
  m.patterns.resize(2);
  m.patterns[1].absent = true;
  m.orders = {150, 1, 0};
  const Steps steps = StepSong(m, 129);
  EXPECT_EQ(PlayedRows(steps), Joined({RowRun(0, 0, 63), RowRun(1, 0, 63), RowRun(2, 0, 0)}));
  EXPECT_EQ(steps.ticks.back().speed, 6);
}

TEST(OrderWalk, AnOrderListWithoutAPatternToTheEndStopsRatherThanWalkingForEver) {
  Module m = SpeedOneSong(1, {0});
  // LastOrder 0, and order 0 no longer names a pattern once the song wraps.
  StepOptions options;
  options.loop = true;
  // The entry is changed just before the start, so the module itself is built with an order list
  // that names a pattern.
  options.beforeStart = [] { player::OrderList[0] = 254; };
  const Steps steps = StepSong(m, 10, options);
  EXPECT_TRUE(steps.stopped);
}

// SB0 marks row 16 and SB2 goes back twice, so rows 16 to 31 sound three times and the song takes
// 96 ticks. The mark is set in channel 0 and the count in channel 1: the loop belongs to the song,
// not to a channel.
TEST(PatternLoop, SectionPlaysOneTimeMoreThanItsCount) {
  Module m = SpeedOneSong(1, {0});
  m.patterns[0].rows[16] = {Effect(0, 'S', 0xB0)};
  m.patterns[0].rows[31] = {Effect(1, 'S', 0xB2)};
  const Steps steps = StepSong(m, 200);
  EXPECT_EQ(PlayedRows(steps),
            Joined({RowRun(0, 0, 31), RowRun(0, 16, 31), RowRun(0, 16, 31), RowRun(0, 32, 63)}));
}

// SE2 adds two plays to the first, so row 3 comes three times before row 4. A break on the same
// row waits for the last of them, then C10 leads to row 10 of the next order.
TEST(PatternDelay, RepeatsItsRowInPlaceAndABreakOrTheNextPatternFollowsIt) {
  struct Case {
    const char* name;
    int row;
    std::vector<s3m_test::Entry> cells;
    std::vector<std::pair<int, int>> rows;
  };
  const std::vector<Case> cases = {
      {"delay", 3, {Effect(0, 'S', 0xE2)}, Joined({RowRun(0, 0, 3), RowRun(0, 3, 3), RowRun(0, 3, 4)})},
      {"delay and break", 3, {Effect(0, 'S', 0xE2), Effect(1, 'C', 0x10)},
       Joined({RowRun(0, 0, 3), RowRun(0, 3, 3), RowRun(0, 3, 3), RowRun(1, 10, 10)})},
      {"delay on the last row", 63, {Effect(0, 'S', 0xE2)},
       Joined({RowRun(0, 0, 63), RowRun(0, 63, 63), RowRun(0, 63, 63), RowRun(1, 0, 0)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Module m = SpeedOneSong(2, {0, 1});
    m.patterns[0].rows[size_t(c.row)] = c.cells;
    const Steps steps = StepSong(m, uint32_t(c.rows.size()));
    EXPECT_EQ(PlayedRows(steps), c.rows);
  }
}

TEST(PatternDelay, NotesStartOnlyOnTheFirstPlayOfTheRow) {
  Module m = SpeedOneSong(1, {0});
  m.patterns[0].rows[1] = {Cell(0, 0x50, 1, 30, Cmd('S'), 0xE2)};
  StepOptions options;
  // The position is set to a marker before each tick. Starting a note puts it to 0, so a marker
  // still there after the tick means no note started.
  options.beforeTick = [](uint32_t) { player::Channels[0].Position = 0x00070000; };
  const Steps steps = StepSong(m, 5, options);
  EXPECT_EQ(steps.at(1, 0).Position, 0u) << "the note starts";
  EXPECT_EQ(steps.at(2, 0).Position, 0x00070000u) << "a repetition starts no note";
  EXPECT_EQ(steps.at(3, 0).Position, 0x00070000u);
  EXPECT_EQ(steps.at(3, 0).Volume, 30);
}

// An EMS handler put in front of the real one refuses to map pages during tick 70, which is row 6
// of the second pattern. Failing in mid-pattern shows that the page is mapped for each row, not
// just when a pattern begins.
TEST(PatternsInEms, ARowMapsItsPageAndAFailedMappingEndsTheProgram) {
  Module m = SpeedOneSong(2, {0, 1});
  m.patterns[1].rows[0] = {Cell(0, 0x50, 1)};
  // Static, because the hooks below capture nothing; refuse is set again on each run since its
  // value outlives the test.
  static pc::FarPtr emsEntry;
  static bool refuse;
  refuse = false;
  StepOptions options;
  options.machine = loader_test::Machine{};
  options.beforeStart = [] {
    emsEntry = pc::GetVector(0x67);
    // Only function 44h, which maps a page, is refused, with the error status 80h in AH. Other
    // calls go on to the handler that was there before.
    pc::SetVector(0x67, pc::RegisterNative("refusing map", [](pc::Regs& r) {
      if (refuse && r.ah() == 0x44) {
        r.set_ah(0x80);
        return;
      }
      pc::CallInterruptHandler(emsEntry, r);
    }));
  };
  options.beforeTick = [](uint32_t tick) { refuse = tick == 70; };
  const Steps steps = StepSong(m, 100, options);
  ASSERT_EQ(steps.ticks.size(), 70u) << "the tick that cannot map its pattern ends the program";
  EXPECT_EQ(steps.exitCode, player::kEmsMapRunError);
  EXPECT_EQ(steps.at(64, 0).Period, 856) << "pattern 1 read through the page frame";
}

// A sampled instrument whose data never loaded plays as silence, but its
// note starts as any other: a tone portamento on the next row slides from it
// instead of starting its own note.
TEST(Notes, ANoteOfAnInstrumentWithoutSampleDataSoundsSilentlyAndAPortamentoSlidesFromIt) {
  Module m = OnePatternSong();
  s3m_test::Instrument noData = s3m_test::Sampled(s3m_test::Ramp(4000));
  noData.noSampleData = true;
  m.instruments = {noData};
  m.patterns[0].rows[0] = {Cell(0, 0x40, 1)};                    // C-4
  m.patterns[0].rows[1] = {Cell(0, 0x42, 0, -1, Cmd('G'), 0x10)};   // slide to D-4, 16 a tick
  // Row 0 takes ticks 0 to 5 and row 1 begins at tick 6, so tick 7 is the first on which the slide
  // moves. Its 16 becomes 64 in period units, four for each step of the parameter.
  const Steps steps = StepSong(m, 8);
  EXPECT_EQ(steps.at(0, 0).SampleSegment, 0) << "no sample data";
  EXPECT_TRUE(steps.at(0, 0).Active);
  EXPECT_EQ(steps.at(0, 0).Period, PeriodOf(0x40));
  EXPECT_EQ(steps.at(6, 0).Period, PeriodOf(0x40)) << "the slide's row keeps the note's pitch";
  EXPECT_EQ(steps.at(7, 0).Period, PeriodOf(0x40) - 64) << "and slides on its ticks";
  EXPECT_EQ(steps.at(7, 0).PortaTarget, PeriodOf(0x42));
}

// Number 2 has C2 speed 0 and 120 is beyond the table; neither becomes a channel's instrument.
// Channel 2 shows the other side: it already has instrument 1, keeps it when 120 comes, and its
// note plays at 856.
TEST(Notes, WithoutAUsableInstrumentANoteLeavesThePeriod0) {
  Module m = OnePatternSong();
  s3m_test::Instrument silent = s3m_test::Sampled(s3m_test::Ramp(100));
  silent.c2Speed = 0;
  m.instruments.push_back(silent);                               // instrument 2: C2 speed 0
  m.patterns[0].rows[0] = {Cell(0, 0x50, 0), Cell(1, 0x50, 2), Cell(2, 0x50, 1), Cell(3, 0x50, 120)};
  m.patterns[0].rows[1] = {Cell(1, 0x50, 0), Cell(2, 0x50, 120)};
  m.patterns[0].rows[2] = {Cell(1, 0x50, 1)};
  const Steps steps = StepSong(m, 13);
  EXPECT_EQ(steps.at(0, 0).Period, 0) << "no instrument set";
  EXPECT_EQ(steps.at(0, 0).Step, 0u);
  EXPECT_EQ(steps.at(0, 1).Instrument, 0) << "C2 speed 0";
  EXPECT_EQ(steps.at(6, 1).Period, 0) << "later notes stay silent";
  EXPECT_EQ(steps.at(12, 1).Period, 856) << "until another instrument is set";
  EXPECT_EQ(steps.at(0, 3).Instrument, 0) << "an instrument number beyond the table is ignored";
  EXPECT_EQ(steps.at(6, 2).Instrument, 1);
  EXPECT_EQ(steps.at(6, 2).Period, 856);
}

// The period expected for one note, with the limits that the instrument's C2 speed and the Amiga
// flag give its channel.
struct LimitCase {
  std::string name;
  uint32_t c2Speed;
  bool amiga;
  uint8_t note;
  uint16_t period, minPeriod, maxPeriod;
};

class PeriodLimits : public testing::TestWithParam<LimitCase> {};

// Periods and limits grow as the C2 speed falls. At 3000 the highest period would be 27392 * 8363
// / 3000, about 76360, and is held at 65451. At 10 even the lowest exceeds that, so both limits
// meet there. With the Amiga flag the range at 8363 narrows to 453 to 3424, and values too big for
// 16 bits stop at 65535.
TEST_P(PeriodLimits, HoldTheNotesPeriod) {
  const LimitCase& c = GetParam();
  Module m = OnePatternSong();
  m.instruments[0].c2Speed = c.c2Speed;
  if (c.amiga) m.flags = 0x10;
  m.patterns[0].rows[0] = {Cell(0, c.note, 1)};
  const Steps steps = StepSong(m, 1);
  const player::ChannelRecord& ch = steps.at(0, 0);
  EXPECT_EQ(ch.Period, c.period);
  EXPECT_EQ(ch.MinPeriod, c.minPeriod);
  EXPECT_EQ(ch.MaxPeriod, c.maxPeriod);
  // The step is bytes per output frame in 16.16 fixed point: the constant is 14317456 shifted up
  // by 16 bits. Period 856 gives 24115, about 0.37 bytes a frame. The product is taken in 64 bits
  // to match the constant, which does not fit in 32.
  EXPECT_EQ(ch.Step, uint32_t(938308796416ull / (uint64_t(c.period) * 45454)));
}

INSTANTIATE_TEST_SUITE_P(
    Sequencer, PeriodLimits,
    testing::Values(LimitCase{"C5At8363", 8363, false, 0x50, 856, 113, 27392},
                    LimitCase{"SemitoneTwelveIsTheNextOctavesC", 8363, false, 0x4C, 856, 113, 27392},
                    LimitCase{"LowC2SpeedCapsMaxPeriod", 3000, false, 0x50, 2386, 315, 65451},
                    LimitCase{"LowNoteLimitedToMaxPeriod", 3000, false, 0x00, 65451, 315, 65451},
                    LimitCase{"AmigaHighNote", 8363, true, 0x90, 453, 453, 3424},
                    LimitCase{"AmigaLowNote", 8363, true, 0x10, 3424, 453, 3424},
                    LimitCase{"TinyC2SpeedLimitsDoNotCross", 10, false, 0x50, 65451, 65451, 65451},
                    LimitCase{"TinyAmigaC2SpeedSaturates", 100, true, 0x50, 65535, 37884, 65535}),
    [](const testing::TestParamInfo<LimitCase>& case_) { return case_.param.name; });

// The cell's volume is held to 63 before the global volume scales it: 63 * 32 / 64 gives 31, where
// scaling 64 first would give 32. A header value of 90 still leaves the result at 63.
TEST(Volumes, CellVolumesTakeTheGlobalVolumeAndStayInTheTable) {
  struct Case {
    int headerGlobal;
    int cellVolume;   // < 0: the instrument's default (64)
    int volume;
  };
  for (const Case& c : {Case{64, 64, 63}, Case{32, 64, 31}, Case{64, -1, 63}, Case{32, 20, 10}, Case{90, 64, 63}}) {
    SCOPED_TRACE(c.headerGlobal * 1000 + c.cellVolume);
    Module m = OnePatternSong();
    m.globalVolume = uint8_t(c.headerGlobal);
    m.patterns[0].rows[0] = {Cell(0, 0x50, 1, c.cellVolume)};
    const Steps steps = StepSong(m, 1);
    EXPECT_EQ(steps.at(0, 0).Volume, c.volume);
  }
}

TEST(Volumes, GlobalVolumeTakesEffectAfterTheRowAndDoesNotRescale) {
  Module m = OnePatternSong();
  // Channel 1 comes after the V20 of channel 0 on the same row, so its 63 shows that the new
  // global volume waits until the row's cells are done.
  m.patterns[0].rows[0] = {Cell(0, 0x50, 1, 64, Cmd('V'), 0x20), Cell(1, 0x50, 1, 64)};
  // Channel 2 is scaled by the 32 from the row before, giving 31. V50 asks for 80 and is held to
  // 64.
  m.patterns[0].rows[1] = {Cell(2, 0x50, 1, 64), Effect(3, 'V', 0x50)};
  const Steps steps = StepSong(m, 12);
  EXPECT_EQ(steps.at(0, 1).Volume, 63) << "the row's own volumes use the old global volume";
  EXPECT_EQ(steps.ticks[0].globalVolume, 32);
  EXPECT_EQ(steps.at(6, 1).Volume, 63) << "volumes already set are not rescaled";
  EXPECT_EQ(steps.at(6, 2).Volume, 31);
  EXPECT_EQ(steps.ticks[6].globalVolume, 64) << "V50 gives 64";
}

}  // namespace
