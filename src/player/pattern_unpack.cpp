// The packed row format: per entry a flag byte (low 5 bits the channel), then
// note and instrument if bit 5 is set, volume if bit 6, command and info if
// bit 7; a zero flag byte ends the row.
#include "player/internal/pattern_unpack.h"

#include "player/internal/module.h"
#include "s3m/s3m_layout.h"

namespace player {
namespace {

using s3m::EntryBytes;
using s3m::kChannelMask;
using s3m::kCommandAndInfo;
using s3m::kNoteAndInstrument;
using s3m::kVolume;

}  // namespace

void FillEmptyCells(std::span<uint8_t> cells) {
  for (size_t i = 0; i + kCellBytes <= cells.size(); i += kCellBytes) {
    cells[i + 0] = kEmptyCell.note;
    cells[i + 1] = kEmptyCell.instrument;
    cells[i + 2] = kEmptyCell.volume;
    cells[i + 3] = kEmptyCell.command;
    cells[i + 4] = kEmptyCell.info;
  }
}

int UnpackRows(std::span<const uint8_t> packed, uint8_t channels, std::span<uint8_t> cells) {
  size_t at = 0;
  int row = 0;
  while (row < kRowsPerPattern && at < packed.size()) {
    uint8_t flag = packed[at++];
    if (flag == s3m::kRowEnd) {
      ++row;
      continue;
    }
    if (at + EntryBytes(flag) > packed.size()) break;
    uint8_t channel = flag & kChannelMask;
    const uint8_t* in = packed.data() + at;   // none of it when the entry has no bytes
    at += EntryBytes(flag);
    if (channel >= channels) continue;
    size_t cell = (size_t(row) * channels + channel) * kCellBytes;
    if (cell + kCellBytes > cells.size()) continue;
    uint8_t* out = &cells[cell];
    if (flag & kNoteAndInstrument) {
      out[0] = *in++;
      out[1] = *in++;
    }
    if (flag & kVolume) out[2] = *in++;
    if (flag & kCommandAndInfo) {
      out[3] = *in++;
      out[4] = *in++;
    }
  }
  return row;
}

}  // namespace player
