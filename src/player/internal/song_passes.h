// The song's passes (player.h): the positions played in the present pass, and
// where the song comes back to one of them.
#pragma once
#include <cstdint>

namespace player {

// No pass completed and no position played; the limit stays as it was set.
void ResetPasses();
// A row begins at OrderPosition and Row (not a pattern delay's repetition).
void NoteRowStart();
// The row step has chosen the next position: when the song has played it in
// this pass already, the pass is complete (and at the limit the song ends).
// The song's end completes the pass too.
void NoteNextPosition();

}  // namespace player
