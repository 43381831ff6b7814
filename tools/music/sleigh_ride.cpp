// The sleigh ride: the sleigh-bell song, verse and chorus, with an
// instrumental chorus and a tag that loops its last phrase and slows to the
// final chord. G major, 4/4, four rows to the beat.
#include <array>
#include <string>
#include <vector>

#include "arrangement.h"
#include "instruments.h"

namespace music {
namespace {

constexpr int kBar = 16;

struct Chord {
  const char* stab;   // keys and strings voicing, three pitches
  const char* root;   // bass notes as they sound
  const char* fifth;
};

const Chord kG{"B3+D4+G4", "G2", "D2"};
const Chord kC{"C4+E4+G4", "C2", "G2"};
const Chord kAm{"A3+C4+E4", "A2", "E2"};
const Chord kD7{"A3+C4+F#4", "D2", "A2"};
const Chord kA7{"A3+C#4+G4", "A2", "E2"};

// One chord to the bar: the intro, the verse, the chorus twice over, and the tag.
const std::array<const Chord*, 44> kHarmony = {
    &kG, &kG, &kD7, &kG,                                                           // intro
    &kG, &kG, &kG, &kC, &kAm, &kD7, &kD7, &kG, &kG, &kG, &kG, &kC, &kAm, &kD7, &kD7, &kG,  // verse
    &kG, &kG, &kG, &kG, &kC, &kG, &kA7, &kD7, &kG, &kG, &kG, &kG, &kC, &kG, &kD7, &kG,     // chorus
    &kG, &kG, &kD7, &kG,                                                           // chorus on chimes
    &kC, &kG, &kD7, &kG};                                                          // tag

// Kick on one and three, snare on two and four, hats in the other eighths cut
// short (note cut) but for the last, sleigh bells on the beats or in eighths.
// A bar that ends in a fill leaves its second half to the fill.
void Groove(Section& s, int bar, bool busy, bool fill) {
  const int row = bar * kBar;
  PlayOnEach(s, {{kKickLeft, kKickRight}, kKick, 44}, row, fill ? "C4/8" : busy ? "C4/8 C4/6 C4/2@26" : "C4/8 C4/8");
  Play(s, {{kKit}, kSnare, busy ? 42 : 36}, row + 4, fill ? "C4/4" : "C4/8 C4/4");
  Play(s, {{kKit}, kHat, 22}, row,
       fill ? "C4/2:SC2 C4/2@14:SC2 r/2 C4/2@14:SC2" : "C4/2:SC2 C4/2@14:SC2 r/2 C4/2@14:SC2 C4/2:SC2 C4/2@14:SC2 r/2 C4/2@16");
  Play(s, {{kJingles}, kSleighBells, busy ? 30 : 26}, row,
       busy ? "C4/2 C4/2@18 C4/2 C4/2@18 C4/2 C4/2@18 C4/2 C4/2:SD1@20" : "C4/4 C4/4 C4/4 C4/4@20");
}

// A snare roll over the second half of a bar, louder at every stroke (retrigger).
void Fill(Section& s, int bar) {
  Play(s, {{kKit}, kSnare, 16}, bar * kBar + 8, "C4/8:QA2~QA2");
  PlayOnEach(s, {{kKickLeft, kKickRight}, kKick, 34}, bar * kBar + 8, "G4/2 E4/2 C4/4");
}

// Bass on one and three, root and fifth; the chorus walks in quarters.
void Bass(Section& s, int bar, const Chord& chord, bool walking) {
  const Part bass{{kBassRight, kBassLeft}, kBass, 44, kBassWrittenAbove, "D06"};
  const std::string root = chord.root, fifth = chord.fifth;
  PlayOnEach(s, bass, bar * kBar,
             walking ? root + "/4 " + fifth + "/4 " + root + "/4 " + fifth + "/4" : root + "/8 " + fifth + "/8");
}

// Keys on two and four, short.
void Stabs(Section& s, int bar, const Chord& chord, std::vector<int> channels) {
  std::string stab = chord.stab;
  for (size_t voices = 3; voices > channels.size(); --voices) stab = stab.substr(0, stab.rfind('+'));
  const Part keys{std::move(channels), kKeys, 24, 0, "D0F"};
  Play(s, keys, bar * kBar + 4, stab + "/2 r/6 " + stab + "/2");
}

// Strings held through the bar, breathing out at its end.
void Held(Section& s, int bar, const Chord& chord) {
  Play(s, {{kChordLow, kChordMid, kChordHigh}, kStrings, 22}, bar * kBar, std::string(chord.stab) + "/16>D05");
}

// A crash whose looped wash is faded by volume slides over `rows`.
void Crash(Section& s, int bar, int volume, int rows, int step) {
  const int row = bar * kBar;
  Play(s, {{kColour}, kCymbal, volume}, row, "C4/1");
  PutEvery(s, kColour, row + 2, row + rows, step, 'D', 0x01);
}

}  // namespace

Section ComposeSleighRide() {
  Section s = MakeSection({64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64});
  PutControl(s, 0, 'T', 139);

  const auto filled = [](int bar) { return bar == 3 || bar == 19 || bar == 35 || bar == 39; };
  for (int bar = 0; bar < 43; ++bar) {
    const Chord& chord = *kHarmony[static_cast<size_t>(bar)];
    const bool chorus = bar >= 20 && bar < 40;
    Groove(s, bar, chorus || bar >= 40, filled(bar));
    if (filled(bar)) Fill(s, bar);
    Bass(s, bar, chord, chorus);
    if ((chorus && bar < 36) || bar >= 40) Held(s, bar, chord);
    else if (bar >= 36) Stabs(s, bar, chord, {kChordLow, kChordMid});
    else Stabs(s, bar, chord, {kChordLow, kChordMid, kChordHigh});
  }
  Crash(s, 4, 34, 30, 2);
  Crash(s, 20, 44, 30, 2);
  Crash(s, 36, 40, 30, 2);

  // The tune on the horn; in the chorus the flute doubles it an octave up.
  const Part horn{{kLead}, kHorn, 46, 0, "D09"};
  Play(s, {{kDescant}, kBell, 36}, 0, "B5/4 B5/4 B5/8 B5/4 B5/4 B5/8");
  Play(s, horn, 2 * kBar, "D5/4 D5/4 C5/4 A4/4 G4/8~H51 r/8");
  const std::string verse =
      "D4/4 B4/4 A4/4 G4/4 D4/12~H51 D4/2 D4/2 D4/4 B4/4 A4/4 G4/4 E4/16~H51 "
       "E4/4 C5/4 B4/4 A4/4 F#4/16~H51 D5/4 D5/4 C5/4 A4/4 B4/16~H51 "
       "D4/4 B4/4 A4/4 G4/4 D4/16~H51 D4/4 B4/4 A4/4 G4/4 E4/12~H51 E4/4 "
       "E4/4 C5/4 B4/4 A4/4 D5/4 D5/4 D5/4 D5/4 E5/4 D5/4 C5/4 A4/4 G4/8~H51 r/8";
  Play(s, horn, 4 * kBar, verse);
  Play(s, {{kDescant}, kHorn, 28, 0, "D06"}, 4 * kBar, verse);  // a softer second horn on the right
  const std::string chorus =
      "B4/4 B4/4 B4/8~H51 B4/4 B4/4 B4/8~H51 B4/4 D5/4 G4/6 A4/2 B4/16~H51 "
      "C5/4 C5/4 C5/6 C5/2 C5/4 B4/4 B4/4 B4/2 B4/2 B4/4 A4/4 A4/4 B4/4 A4/8& D5=/8:G04~H51 "
      "B4/4 B4/4 B4/8~H51 B4/4 B4/4 B4/8~H51 B4/4 D5/4 G4/6 A4/2 B4/16~H51 "
      "C5/4 C5/4 C5/6 C5/2 C5/4 B4/4 B4/4 B4/2 B4/2 D5/4 D5/4 C5/4 A4/4 G4/16~H51";
  Play(s, horn, 20 * kBar, chorus);
  Play(s, {{kDescant}, kFlute, 28, 12, "D06", true}, 20 * kBar, chorus);

  // Little answers of the music box where the verse holds a note.
  const Part box{{kColour}, kMusicBox, 26, 0, "D0A"};
  Play(s, box, 5 * kBar + 4, "G5/2 B5/2 D6/4");
  Play(s, box, 7 * kBar + 4, "E6/2:SD1 D6/2 C6/4 G5/4");
  Play(s, box, 9 * kBar + 4, "F#5/2 A5/2 C6/4 D6/4");
  Play(s, box, 11 * kBar + 4, "D6/2:SD1 B5/2 G5/4 D6/4");
  Play(s, box, 13 * kBar + 4, "G5/2 B5/2 D6/4 G6/4");
  Play(s, box, 15 * kBar + 4, "G5/2:SD1 C6/2 E6/4");
  Play(s, box, 19 * kBar + 8, "D6/2 B5/2 G5/4");

  // The chorus again on chimes and flute, the keys rippling in arpeggios.
  Play(s, {{kLead}, kBell, 40}, 36 * kBar, "B5/4 B5/4 B5/8 B5/4 B5/4 B5/8 B5/4 D6/4 G5/6 A5/2 B5/16");
  Play(s, {{kDescant}, kFlute, 26, 0, "D06", true}, 36 * kBar, "D5/16~H51 D5/16~H51 G4/8 F#4/8 G4/16~H51");
  const char* ripples[] = {"G4/16:J47~J47", "G4/16:J47~J47", "D4/16:J36~J36", "G4/16:J47~J47"};
  for (int i = 0; i < 4; ++i) Play(s, {{kChordHigh}, kKeys, 30, 0, "D04"}, (36 + i) * kBar, ripples[i]);

  // The tag: "one horse open" twice (pattern loop), then the last chord, slowing.
  const int tag = 40 * kBar;
  const std::string ending = "C5/4 C5/4 C5/6 C5/2 C5/4 B4/4 B4/4 B4/2 B4/2 D5/4 D5/4 C5/4 A4/4 G4/16~H51&";
  Play(s, horn, tag, ending);
  Play(s, {{kDescant}, kFlute, 28, 12, "D06", true}, tag, ending);
  PutControl(s, tag + 32, 'S', 0xB0);
  PutControl(s, tag + 47, 'S', 0xB1);
  const int last = tag + 48;
  Play(s, {{kChordLow, kChordMid, kChordHigh}, kStrings, 30}, last, "B3+D4+G4/16");
  PlayOnEach(s, {{kBassRight, kBassLeft}, kBass, 44, kBassWrittenAbove}, last, "G2/16");
  PlayOnEach(s, {{kKickLeft, kKickRight}, kKick, 50}, last, "C4/16");
  Play(s, {{kKit}, kSnare, 12}, last, "C4/12:Q92~Q92 r/4");
  Play(s, {{kJingles}, kSleighBells, 20}, last, "C4/16:Q91~Q91*6");
  Crash(s, 43, 50, 15, 3);
  const int slowing[] = {128, 118, 108, 98, 90, 82, 74, 66};
  for (int i = 0; i < 8; ++i) PutControl(s, last + 2 * i, 'T', slowing[i]);
  PutControl(s, last + 12, 'A', 7);
  return s;
}

}  // namespace music
