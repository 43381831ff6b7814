// No note may run past a sample's guard area within one tick: the composer's
// check on small songs with a known answer, on the committed module, and the
// show's own sequencer stepping the committed module as a cross-check.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "committed_module.h"
#include "stepped_module.h"
#include "guard_check.h"
#include "score.h"
#include "player/internal/placement.h"
#include "player/internal/sequencer.h"
#include "settings/settings.h"

namespace {

using music::PitchSource;

// A tone of 64 samples to the cycle, as the module's leads are made.
music::Instrument Lead() {
  music::Instrument lead;
  lead.data.assign(2240, 0);
  lead.looped = true;
  lead.loopStart = 1600;
  lead.loopEnd = 2240;
  lead.c2Speed = 16726;
  return lead;
}

// One note on channel 0 at row 0 of a one-pattern song.
music::Module OneNote(const char* note, int tempo, char command, int info) {
  music::Module module;
  module.initialSpeed = 6;
  module.initialTempo = static_cast<uint8_t>(tempo);
  module.channelSettings.fill(music::kChannelUnused);
  module.channelSettings[0] = 0;
  module.instruments = {Lead()};
  module.patterns.resize(1);
  module.orders = {0};
  music::Cell& cell = module.patterns[0].rows[0][0];
  cell.note = music::NoteByte(note);
  cell.instrument = 1;
  if (command != 0) {
    cell.command = static_cast<uint8_t>(command - 64);
    cell.info = static_cast<uint8_t>(info);
  }
  return module;
}

TEST(GuardArea, CheckFindsEveryWayANoteRunsPastItInOneTick) {
  struct Case {
    const char* what;
    const char* note;
    int tempo;
    char command;
    int info;
    bool overruns;
    PitchSource source;
  };
  // E-6 of this lead moves about 1523 bytes through a tick at tempo 139, E-5 half as many.
  const Case cases[] = {
      {"a high note", "E6", 139, 0, 0, true, PitchSource::kNote},
      {"an octave lower", "E5", 139, 0, 0, false, PitchSource::kNote},
      {"the high note at a faster tempo", "E6", 210, 0, 0, false, PitchSource::kNote},
      {"an arpeggio up to the octave", "E5", 139, 'J', 0x0C, true, PitchSource::kArpeggio},
      {"a slide up past it", "E5", 139, 'F', 0x09, true, PitchSource::kSlide},
      {"a fine slide that stays below", "E5", 139, 'F', 0xFF, false, PitchSource::kSlide},
      {"vibrato over a note just below", "E6", 210, 'H', 0x4F, true, PitchSource::kVibrato},
      {"fine vibrato of full depth", "E6", 210, 'U', 0x4F, true, PitchSource::kVibrato},
      {"fine vibrato of depth 1", "E6", 210, 'U', 0x41, false, PitchSource::kVibrato},
      {"a tempo slowing in the note's row", "E6", 210, 'T', 100, true, PitchSource::kNote},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto overruns = music::FindGuardOverruns(OneNote(c.note, c.tempo, c.command, c.info));
    ASSERT_EQ(!overruns.empty(), c.overruns);
    if (!c.overruns) continue;
    // The first is where the pitch is reached; a slid pitch stays for the rows after it.
    const music::GuardOverrun& first = overruns.front();
    EXPECT_EQ(first.instrument, 1);
    EXPECT_EQ(first.source, c.source);
    EXPECT_GT(first.bytesPerTick, player::kGuardBytes);
    EXPECT_EQ(first.order, 0);
    EXPECT_EQ(first.row, 0);
  }
}

TEST(GuardArea, BytesPerTickFollowThePitchAndTempoNotTheMixingRate) {
  const uint32_t period = player::TablePeriod(music::NoteByte("E6"), 16726);
  EXPECT_EQ(period, 169u);
  const double at45454 = music::BytesPerTick(period, music::FramesPerTick(139), 45454.0);
  EXPECT_NEAR(at45454, 1523, 1);
  EXPECT_NEAR(music::BytesPerTick(period, music::FramesPerTick(139, 22727.0), 22727.0), at45454, 2);
}

TEST(GuardArea, NoNoteOfTheCommittedModuleRunsPastIt) {
  for (const music::GuardOverrun& overrun : music::FindGuardOverruns(music_test::CommittedModule())) {
    ADD_FAILURE() << music::Describe(overrun);
  }
}

// The same question asked of the player itself: on every tick of the whole
// song, each sounding channel's step times the tick's frames.
TEST(GuardArea, ShowsSequencerNeverStepsPastItInATickOfTheCommittedModule) {
  double worst = 0;
  std::string worstLine;
  music_test::StepCommittedModule(true, [&](const music_test::TickLine& line) {
    unsigned tick = 0, order = 0, row = 0, speed = 0, tempo = 0, framesPerTick = 0, channel = 0, note = 0,
             instrument = 0, volume = 0, period = 0, step = 0, position = 0, active = 0;
    ASSERT_EQ(std::sscanf(line.text.c_str(), "%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u", &tick,
                          &order, &row, &speed, &tempo, &framesPerTick, &channel, &note, &instrument, &volume,
                          &period, &step, &position, &active),
              14);
    if (active == 0) return;
    const double bytes = double(step) * line.frames / 65536.0;
    if (bytes > worst) worst = bytes, worstLine = line.text;
  });
  EXPECT_LE(worst, player::kGuardBytes) << worstLine;
}

}  // namespace
