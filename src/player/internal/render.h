// The mixer's block render: one block of the output ring's sums, mixed in
// chunks that end at the sequencer's tick boundaries, with the per-tick
// effects run before every chunk that begins a tick.
#pragma once
#include <cstdint>

namespace player {

inline uint16_t BlockPosition = 0;   // accumulator words of the current block already mixed
inline uint16_t ChunkLength = 0;     // accumulator words of the chunk being mixed
// The song ended with looping off and its last row has had all its ticks:
// only silence follows. Cleared at playback start.
inline bool SongOver = false;

// Fills BlockBytes words of MixAccumulator: RenderStereo when the card plays
// stereo, else RenderMono.
void RenderBlock();
// Left and right sums interleaved; channels of type 1 go left, type 2 right.
void RenderStereo();
// All channels into one sum.
void RenderMono();

}  // namespace player
