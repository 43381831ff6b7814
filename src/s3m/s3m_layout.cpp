// Packing and unpacking one pattern entry.
#include "s3m/s3m_layout.h"

namespace s3m {

void PackEntry(const PackedEntry& entry, std::vector<uint8_t>& out) {
  // Channel 3 with a note and a volume gives 0x63; channel 0 with nothing set gives 0, the byte
  // that ends a row.
  uint8_t flag = uint8_t(entry.channel & kChannelMask);
  if (entry.note) flag |= kNoteAndInstrument;
  if (entry.volume) flag |= kVolume;
  if (entry.command) flag |= kCommandAndInfo;
  out.push_back(flag);
  if (entry.note) {
    out.push_back(*entry.note);
    // The flag announces two bytes, so a missing instrument still takes its place as 0.
    out.push_back(entry.instrument.value_or(0));
  }
  if (entry.volume) out.push_back(*entry.volume);
  if (entry.command) {
    out.push_back(*entry.command);
    out.push_back(entry.info.value_or(0));
  }
}

std::optional<PackedEntry> UnpackEntry(std::span<const uint8_t> packed, size_t& at) {
  const uint8_t flag = packed[at];
  // One check covers the whole entry: flag 0xE3 needs five bytes after it. The flag is read first,
  // so at must lie inside packed.
  if (at + 1 + EntryBytes(flag) > packed.size()) return std::nullopt;
  size_t p = at + 1;
  PackedEntry entry;
  entry.channel = flag & kChannelMask;
  if (flag & kNoteAndInstrument) {
    entry.note = packed[p++];
    entry.instrument = packed[p++];
  }
  if (flag & kVolume) entry.volume = packed[p++];
  if (flag & kCommandAndInfo) {
    entry.command = packed[p++];
    entry.info = packed[p++];
  }
  at = p;
  return entry;
}

}  // namespace s3m
