// Where the song ends: the last order position it plays.
#pragma once
#include <cstdint>

namespace player {

// SongEndRule := rule, and LastOrder from the loaded order list: rule 0 the
// last entry that names a pattern, another rule the entry before the first
// end marker (or the last entry when there is none).
void SetSongEndRule(uint8_t rule);

}  // namespace player
