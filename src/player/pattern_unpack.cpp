// The packed row format: per entry a flag byte (low 5 bits the channel), then
// note and instrument if bit 5 is set, volume if bit 6, command and info if
// bit 7; a zero flag byte ends the row.
#include "player/pattern_unpack.h"

#include "player/module.h"

namespace player {
namespace {

constexpr uint8_t kNoteAndInstrument = 0x20;
constexpr uint8_t kVolume = 0x40;
constexpr uint8_t kCommandAndInfo = 0x80;
constexpr uint8_t kChannelMask = 0x1F;

int EntryBytes(uint8_t flag) {
  return ((flag & kNoteAndInstrument) ? 2 : 0) + ((flag & kVolume) ? 1 : 0) + ((flag & kCommandAndInfo) ? 2 : 0);
}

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
    if (flag == 0) {
      ++row;
      continue;
    }
    if (at + EntryBytes(flag) > packed.size()) break;
    uint8_t channel = flag & kChannelMask;
    const uint8_t* in = &packed[at];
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
