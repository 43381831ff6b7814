// The snowfall: strings breathing in under wind, a music box and then a flute
// with the first phrase of the tree's song, chimes, and sleigh bells shaken
// up to the ride. F major, 3/4, four rows to the beat.
#include "arrangement.h"
#include "instruments.h"

namespace music {

Section ComposeSnowfall() {
  // Three phrases of four bars, and two bars in which the flakes drift away.
  Section s = MakeSection({48, 48, 48, 24});
  PutControl(s, 0, 'A', 6);
  PutControl(s, 0, 'T', 93);

  // Wind on both sides, rising and falling in pitch by tone portamento.
  Play(s, {{kKit}, kWind, 4}, 0, "C4/24 D4=/120 A4=/24");
  PutEvery(s, kKit, 2, 16, 4, 'D', 0x10);
  PutEvery(s, kKit, 24, 32, 1, 'G', 0x01);
  PutEvery(s, kKit, 60, 84, 6, 'D', 0x01);
  PutEvery(s, kKit, 96, 108, 6, 'D', 0x10);
  PutEvery(s, kKit, 144, 152, 1, 'G', 0x03);
  PutEvery(s, kKit, 152, 168, 2, 'D', 0x02);
  Play(s, {{kColour}, kWind, 4}, 12, "G3/60 A3=/60 C4=/12 F4=/24");
  PutEvery(s, kColour, 14, 38, 4, 'D', 0x10);
  PutEvery(s, kColour, 72, 80, 1, 'G', 0x01);
  PutEvery(s, kColour, 132, 140, 1, 'G', 0x02);
  PutEvery(s, kColour, 144, 152, 1, 'G', 0x04);
  PutEvery(s, kColour, 152, 168, 2, 'D', 0x02);

  // Strings: each chord swells in and breathes out before the next.
  const Part strings{{kChordLow, kChordMid, kChordHigh}, kStrings, 26};
  Play(s, strings, 0,
       "A3+C4+F4/24@4~D10*5>D05 Bb3+D4+F4/12>D05 G3+Bb3+E4/12>D05 "
       "A3+C4+F4/24>D05 G3+Bb3+E4/16>D05 A3+C4+F4/8>D05 "
       "A3+C4+F4/12>D05 A3+D4+F4/12>D05 Bb3+D4+F4/8>D05 Bb3+C4+E4/8>D05 A3+C4+F4/8 "
       "A3+C4+F4/24");
  for (int channel : strings.channels) PutEvery(s, channel, 145, 168, 4, 'D', 0x01);

  // Bass: one soft root to the bar from the tune's entry.
  PlayOnEach(s, {{kBassRight, kBassLeft}, kBass, 26, kBassWrittenAbove, "D06"}, 48,
             "F2/24 C2/16 F2/8 F2/12 D2/12 G2/8 C2/8 F2/8 F2/24&");
  for (int channel : {kBassRight, kBassLeft}) PutEvery(s, channel, 146, 168, 3, 'D', 0x01);

  // The tune: music box, then flute an octave lower with a slow vibrato.
  Play(s, {{kLead}, kMusicBox, 46, 0, "D0C"}, 44,
       "C5/4 F5/3 F5/1 F5/6 G5/2 A5/3 A5/1 A5/6 A5/2 G5/2 A5/2 Bb5/4 E5/4 G5/4 F5/4");
  Play(s, {{kLead}, kFlute, 38, 0, "D08"}, 92,
       "C4/4 F4/3 F4/1 F4/6~H71 G4/2 A4/3 A4/1 A4/6~H71 A4/2 G4/2 A4/2 Bb4/4~H71 E4/4~H71 "
       "G4/4~H71 F4/20~H71>D02*6");

  // Falling flakes: a high music box, now and then a little late (note delay).
  const Part sparkle{{kDescant}, kMusicBox, 26, 0, "D06"};
  Play(s, sparkle, 0,
       "r/4 A5/8:SD2 F6/8@16 C6/8 D6/6:SD3 F6/6@14 E6/8@16 "
       "r/8 C6/4@18 r/8 A5/4:SD2 r/8 Bb5/4@16 r/4 F6/4:SD3 C6/4@14 "
       "C6/4@20 A5/4 F5/4 D6/4 A5/4 F5/4 D6/4 Bb5/4 C6/4:SD2 Bb5/4 A5/4 F5/4 "
       "F6/4:SD2 C6/4@18 A5/4@16 F5/12@14");

  // Chimes at the phrase starts, tolling as the flakes leave.
  const Part chime{{kJingles}, kBell, 32};
  Play(s, chime, 0, "F5/24 D5/12@20 C5/12@18 F5/48@24 A5/24@20 G5/24@18 F5/8@22 C5/8@16 F5/8@10");

  // Sleigh bells shaken ever harder into the ride (retrigger, louder each time).
  Play(s, {{kKickRight}, kSleighBells, 6}, 160, "C4/8:QA2~QA2");
  return s;
}

}  // namespace music
