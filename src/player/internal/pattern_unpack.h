// Unpacking a packed S3M pattern into fixed 5-byte cells.
#pragma once
#include <cstdint>
#include <span>

namespace player {

// Empty cells for the 64 rows of `channels` channels.
void FillEmptyCells(std::span<uint8_t> cells);

// Unpacks the packed rows into `cells` (64 rows x channels cells, already
// empty). Entries for channels at or above `channels` are dropped; an entry cut
// short by the end of `packed` is dropped; rows past the 64th are ignored.
// Returns the number of rows whose end byte was found.
int UnpackRows(std::span<const uint8_t> packed, uint8_t channels, std::span<uint8_t> cells);

}  // namespace player
