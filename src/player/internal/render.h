// The mixer's block render: one block of the output ring's sums, mixed in
// chunks that end at the sequencer's tick boundaries, with the per-tick
// effects run before every chunk that begins a tick.
#pragma once
#include <array>
#include <cstdint>

#include "player/player.h"

namespace player {

// The song ended with looping off and its last row has had all its ticks:
// only silence follows. Cleared at playback start.
inline bool SongOver = false;

// Each channel's loudest sample in a block, after its volume: 0..128.
using ChannelPeaks = std::array<uint8_t, kMaxChannels>;
// The peaks of the block rendered last; all 0 while metering is off.
inline ChannelPeaks RenderedPeaks{};
inline bool MeterChannels = false;
// Channels mixed as silence.
inline std::array<bool, kMaxChannels> MutedChannels{};

// Fills BlockBytes words of MixAccumulator: RenderStereo when the card plays
// stereo, else RenderMono.
void RenderBlock();
// Left and right sums interleaved; channels of type 1 go left, type 2 right.
void RenderStereo();
// All channels into one sum.
void RenderMono();

}  // namespace player
