// The tree: its song as a waltz for the whole band, twice, the second time a
// tone higher and fuller, broadening into the last chord; then a short coda
// that leads back to the snowfall. F and G major, 3/4, four rows to the beat.
#include <array>
#include <string>

#include "arrangement.h"
#include "instruments.h"

namespace music {
namespace {

constexpr int kBar = 12;
constexpr int kPhrase = 48;
constexpr int kFirstPhrase = 24;  // the song starts after the two-bar lead-in

struct Chord {
  const char* voicing;  // three pitches for strings and keys
  const char* root;     // bass as it sounds
};

const Chord kF{"A3+C4+F4", "F2"};
const Chord kC7{"Bb3+C4+E4", "C2"};
const Chord kDm{"A3+D4+F4", "D2"};
const Chord kGm7{"Bb3+D4+F4", "G2"};
const Chord kBb{"Bb3+D4+F4", "Bb1"};
const Chord kD7{"A3+C4+F#4", "D2"};

// A bar of the waltz: its chord, and the chord it changes to on beat `change`
// (1 or 2, counting from 0), if it changes.
struct Bar {
  const Chord* chord;
  const Chord* then = nullptr;
  int change = 3;
};

// Chords of the four phrases (A A B A) in F; the second time round is the
// same a tone higher, except that it ends held on the dominant.
const std::array<Bar, 16> kTreeHarmony = {{
    {&kF}, {&kF}, {&kC7}, {&kC7, &kF, 1},                 // O Tannenbaum, o Tannenbaum
    {&kF}, {&kDm}, {&kGm7, &kC7, 2}, {&kC7, &kF, 1},      // wie treu sind deine Blätter
    {&kF, &kBb, 1}, {&kC7}, {&kGm7, &kC7, 2}, {&kF},      // du grünst nicht nur ...
    {&kF}, {&kF}, {&kC7}, {&kC7, &kF, 1},                 // o Tannenbaum ...
}};

const char* const kPhraseA = "F4/3 F4/1 F4/6~H51 G4/2 A4/3 A4/1 A4/6~H51 A4/2 G4/2 A4/2 Bb4/4 E4/4 G4/4 F4/4";
const char* const kPhraseB = "C5/3 A4/1 D5/6~H51 C5/2 C5/3 Bb4/1 Bb4/6~H51 Bb4/2 Bb4/3 G4/1 C5/6~H51 Bb4/2 Bb4/3 A4/1 A4/4";

// The song's line from the lead-in's last beat to the last phrase's held
// second-last note: phrases A A B A, each with the pickup of the next.
std::string TreeTune(bool last) {
  std::string tune = std::string("C4/4 ") + kPhraseA + " C4/4 " + kPhraseA + " C5/4 " + kPhraseB + " C4/4 ";
  if (!last) return tune + kPhraseA;
  // The last phrase broadens (the tempo slows through its last bar); "Blät-"
  // runs into the final chord, which takes the last note on the second beat.
  return tune + "F4/3 F4/1 F4/6~H51 G4/2 A4/3 A4/1 A4/6~H51 A4/2 G4/2 A4/2 Bb4/4 E4/4 G4/4&";
}

// Bass on one, keys on two and three, kick on one, hats after it; the full
// band leaves the keys to the strings and adds sleigh bells.
void Waltz(Section& s, int row, const Bar& bar, int transpose, bool full, bool hats) {
  const Chord& first = *bar.chord;
  const Chord& second = bar.then != nullptr ? *bar.then : first;
  const Chord& beat2 = bar.change <= 1 ? second : first;
  const Chord& beat3 = bar.change <= 2 ? second : first;
  PlayOnEach(s, {{kBassRight, kBassLeft}, kBass, full ? 46 : 40, transpose + kBassWrittenAbove, "D06"}, row,
             std::string(first.root) + "/4");
  if (bar.then != nullptr) {
    PlayOnEach(s, {{kBassRight, kBassLeft}, kBass, 32, transpose + kBassWrittenAbove, "D06"}, row + 8,
               std::string(second.root) + "/4");
  }
  if (!full) {
    const Part keys{{kChordLow, kChordMid, kChordHigh}, kKeys, 20, transpose, "D0C"};
    Play(s, keys, row + 4, std::string(beat2.voicing) + "/4 " + beat3.voicing + "/4");
  }
  PlayOnEach(s, {{kKickLeft, kKickRight}, kKick, full ? 42 : 34}, row, "C4/4");
  if (hats) Play(s, {{kKit}, kHat, full ? 20 : 14}, row + 4, "C4/4:SC3 C4/4:SC2");
  if (full) Play(s, {{kJingles}, kSleighBells, 20}, row + 4, "C4/4 C4/4@14");
}

// Strings hold the bar's chords under the waltz, in the second round.
void Held(Section& s, int row, const Bar& bar, int transpose) {
  const Part strings{{kChordLow, kChordMid, kChordHigh}, kStrings, 18, transpose, "D04"};
  if (bar.then == nullptr) {
    Play(s, strings, row, std::string(bar.chord->voicing) + "/12");
  } else {
    Play(s, strings, row, std::string(bar.chord->voicing) + "/" + std::to_string(4 * bar.change) + " " +
                              bar.then->voicing + "/" + std::to_string(12 - 4 * bar.change));
  }
}

void Crash(Section& s, int row, int volume) {
  Play(s, {{kColour}, kCymbal, volume}, row, "C4/1");
  PutEvery(s, kColour, row + 2, row + 26, 2, 'D', 0x01);
}

}  // namespace

Section ComposeTree() {
  // The lead-in, four phrases, four phrases a tone up (the last chord on the
  // last bar's second beat), the chord's dying away, the coda.
  Section s = MakeSection({24, 48, 48, 48, 48, 48, 48, 48, 48, 18, 24});
  PutControl(s, 0, 'A', 6);
  PutControl(s, 0, 'T', 117);

  // Lead-in: the ride's last chord dies away; a chime and the strings turn to C7.
  for (int channel : {kLead, kDescant, kBassRight, kBassLeft}) PutEvery(s, channel, 0, 12, 1, 'D', 0x01);
  for (int channel : {kChordLow, kChordMid, kChordHigh}) PutEvery(s, channel, 0, 8, 1, 'D', 0x01);
  PutEvery(s, kColour, 0, 12, 2, 'D', 0x01);
  Play(s, {{kJingles}, kBell, 30}, 0, "G5/12 C5/12@22");
  Play(s, {{kChordLow, kChordMid, kChordHigh}, kStrings, 6}, 8, "Bb3+C4+E4/16~D10*4>D02*4");
  Play(s, {{kDescant}, kMusicBox, 24, 0, "D08"}, 12, "C5/2 E5/2 G5/2 Bb5/2 C6/4");

  // The tune: horn; the second time the flute doubles it an octave up and the
  // music box plays a descant above.
  const Part horn{{kLead}, kHorn, 46, 0, "D0A"};
  Play(s, horn, 20, TreeTune(false));
  Play(s, {{kColour}, kHorn, 26, 0, "D06"}, 20, TreeTune(false));  // a softer second horn on the right
  const int second = kFirstPhrase + 4 * kPhrase;
  Play(s, {horn.channels, horn.instrument, 48, 2, horn.release}, second, TreeTune(true).substr(5));
  Play(s, {{kDescant}, kFlute, 26, 14, "D06", true}, second, TreeTune(true).substr(5));
  PutNote(s, kLead, second - 4, NoteByte("D4"), kHorn, 46);  // the pickup into G
  PutCommand(s, kLead, second - 1, 'D', 0x06);

  for (int round = 0; round < 2; ++round) {
    const int start = kFirstPhrase + round * 4 * kPhrase;
    const int transpose = round * 2;
    for (int i = 0; i < 16; ++i) {
      const Bar& bar = kTreeHarmony[static_cast<size_t>(i)];
      const int row = start + i * kBar;
      // The first round turns to G's dominant under the pickup; the second
      // holds its own dominant under the broadened "Blät-".
      if (round == 1 && i == 15) break;  // the last bar: its first beat and the last chord, below
      const Bar played = i < 15 ? bar : Bar{&kF, &kD7, 2};
      const bool rolled = round == 1 && i == 11;  // the snare roll takes the hats' place
      Waltz(s, row, played, transpose, round == 1, !rolled);
      if (round == 1) Held(s, row, played, transpose);
    }
    // The turn into G: D7 under the pickup.
    if (round == 0) Play(s, {{kJingles}, kBell, 28}, start + 15 * kBar + 8, "F#5/4");
  }

  // First round: music box sparkle in the B phrase, chimes at the phrase starts.
  Play(s, {{kDescant}, kMusicBox, 22, 0, "D08"}, kFirstPhrase + 2 * kPhrase,
       "F6/4 D6/4 Bb5/4 E6/4 C6/4 G5/4 D6/4:SD2 Bb5/4 C6/4 F6/4 C6/4 A5/4");
  Play(s, {{kDescant}, kFlute, 22, 12, "D06", true}, kFirstPhrase + kPhrase,
       "A4/12~H51 A4/12~H51 Bb4/12~H51 A4/8 r/4 r/48 A4/12~H51 C5/12~H51 C5/6 Bb4/6 A4/12~H51");
  Play(s, {{kJingles}, kBell, 26}, kFirstPhrase, "F5/48 F5/48@20 C6/48@22 F5/48@24");

  // Second round: chimes, crashes, snare rolls into the last phrase and the end.
  Crash(s, second, 44);
  Crash(s, second + 3 * kPhrase, 40);
  Play(s, {{kColour}, kBell, 32, 2}, second + kPhrase, "C6/48 A5/48");
  Play(s, {{kKit}, kSnare, 14}, second + 3 * kPhrase - 8, "C4/8:QA2~QA2");
  const int lastBar = second + 4 * kPhrase - kBar;
  Play(s, {{kKit}, kSnare, 16}, lastBar, "C4/4:Q92~Q92");
  const int slowing[] = {108, 98, 90};
  for (int i = 0; i < 3; ++i) PutControl(s, lastBar + 4 * i, 'T', slowing[i]);

  // The last bar's first beat, "Blät-", on the dominant.
  PlayOnEach(s, {{kBassRight, kBassLeft}, kBass, 46, 2 + kBassWrittenAbove, "D06"}, lastBar, "C2/4");
  PlayOnEach(s, {{kKickLeft, kKickRight}, kKick, 42}, lastBar, "C4/4");
  Play(s, {{kChordLow, kChordMid, kChordHigh}, kStrings, 18, 2, "D04"}, lastBar, "Bb3+C4+E4/4");

  // The last chord on the second beat: everyone on G, a timpani roll
  // (retrigger), a falling chime, then all fade as the tempo broadens. The
  // show fades the tree's picture out once the song reaches the next order
  // and stops the sound about 2.1 s after that, so every voice has died away
  // by the end of its row 16, some 1.7 s after that order starts.
  const int end = lastBar + 4;
  const int tail = second + 4 * kPhrase;  // the next order: the chord dying away
  PutControl(s, tail, 'T', 80);
  Play(s, {{kLead}, kHorn, 50}, end, "G4/16~H51*4");
  PutEvery(s, kLead, end + 5, end + 15, 1, 'K', 0x01);
  Play(s, {{kDescant}, kFlute, 30, 0, {}, true}, end, "G5/16~H51*3");
  PutEvery(s, kDescant, end + 4, end + 15, 2, 'D', 0x01);
  PutEvery(s, kDescant, end + 5, end + 15, 2, 'U', 0x54);
  Play(s, {{kChordLow, kChordMid, kChordHigh}, kStrings, 32}, end, "B3+D4+G4/16");
  for (int channel : {kChordLow, kChordMid, kChordHigh}) PutEvery(s, channel, end + 2, end + 15, 2, 'D', 0x01);
  PlayOnEach(s, {{kBassRight, kBassLeft}, kBass, 48, kBassWrittenAbove}, end, "G2/16");
  for (int channel : {kBassRight, kBassLeft}) PutEvery(s, channel, end + 5, end + 15, 1, 'D', 0x01);
  PlayOnEach(s, {{kKickLeft, kKickRight}, kKick, 44}, end, "G3/10:Q11~Q11");
  Play(s, {{kKit}, kSnare, 44}, end, "C4/16");
  Play(s, {{kJingles}, kBell, 40}, end, "G5/3 D5/3 B4/2 G4/8");
  Play(s, {{kColour}, kCymbal, 52}, end, "C4/1");
  PutEvery(s, kColour, end + 2, end + 14, 1, 'D', 0x01);

  // Coda: the song's first notes on the music box over wind, fading away.
  const int coda = tail + 18;
  Play(s, {{kLead}, kMusicBox, 34, 0, "D08"}, coda, "D5/4 G5/3 G5/1 G5/8 B5/8");
  Play(s, {{kColour}, kWind, 20}, coda, "G3/24");
  PutEvery(s, kColour, coda + 12, coda + 24, 2, 'D', 0x02);
  Play(s, {{kChordLow, kChordMid, kChordHigh}, kStrings, 14}, coda, "B3+D4+G4/24");
  for (int channel : {kChordLow, kChordMid, kChordHigh}) PutEvery(s, channel, coda + 4, coda + 24, 3, 'D', 0x01);
  return s;
}

}  // namespace music
