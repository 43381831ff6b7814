// S3M writer: header, orders, parapointers, panning, instrument headers,
// packed patterns and sample data, each item on a 16-byte boundary.
#include <algorithm>
#include <stdexcept>

#include "s3m_file.h"

namespace music {
namespace {

constexpr size_t kHeaderBytes = 96;
constexpr size_t kInstrumentHeaderBytes = 80;

void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutLong(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  PutWord(out, at, value & 0xFFFF);
  PutWord(out, at + 2, value >> 16);
}

// Copies text into a zero-filled field; `ended` keeps room for a closing zero.
void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width,
             bool ended = true) {
  if (text.size() + (ended ? 1 : 0) > width) throw std::invalid_argument("text too long: " + text);
  std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

// Pads to the next paragraph and returns the paragraph number of that offset.
uint32_t AlignToParagraph(std::vector<uint8_t>& out) {
  out.resize((out.size() + 15) / 16 * 16, 0);
  return static_cast<uint32_t>(out.size() / 16);
}

std::vector<uint8_t> PackPattern(const Pattern& pattern) {
  std::vector<uint8_t> packed;
  for (const auto& row : pattern.rows) {
    for (int channel = 0; channel < kMaxChannels; ++channel) {
      const Cell& cell = row[static_cast<size_t>(channel)];
      if (cell.Empty()) continue;
      uint8_t flag = static_cast<uint8_t>(channel);
      const bool hasNote = cell.note != kNoNote || cell.instrument != 0;
      if (hasNote) flag |= 0x20;
      if (cell.volume != kNoVolume) flag |= 0x40;
      if (cell.command != 0) flag |= 0x80;
      packed.push_back(flag);
      if (hasNote) {
        packed.push_back(cell.note);
        packed.push_back(cell.instrument);
      }
      if (cell.volume != kNoVolume) packed.push_back(cell.volume);
      if (cell.command != 0) {
        packed.push_back(cell.command);
        packed.push_back(cell.info);
      }
    }
    packed.push_back(0);
  }
  return packed;
}

void CheckInstrument(const Instrument& instrument) {
  const uint32_t length = static_cast<uint32_t>(instrument.data.size());
  if (length > kMaxPlayableBytes) throw std::invalid_argument("sample too long: " + instrument.name);
  if (instrument.looped && !(instrument.loopStart < instrument.loopEnd && instrument.loopEnd <= length)) {
    throw std::invalid_argument("bad loop: " + instrument.name);
  }
}

}  // namespace

std::vector<uint8_t> WriteS3m(const Module& module) {
  std::vector<uint8_t> out(kHeaderBytes, 0);
  PutText(out, 0, module.title, 28);
  out[28] = 0x1A;
  out[29] = 16;
  // Trackers keep an even number of orders; the filler is the end marker.
  std::vector<uint8_t> orders = module.orders;
  if (orders.size() % 2 != 0) orders.push_back(kOrderEnd);
  PutWord(out, 32, static_cast<uint32_t>(orders.size()));
  PutWord(out, 34, static_cast<uint32_t>(module.instruments.size()));
  PutWord(out, 36, static_cast<uint32_t>(module.patterns.size()));
  PutWord(out, 38, 0);
  PutWord(out, 40, module.trackerVersion);
  PutWord(out, 42, module.sampleFormat);
  PutText(out, 44, "SCRM", 4, false);
  out[48] = module.globalVolume;
  out[49] = module.initialSpeed;
  out[50] = module.initialTempo;
  out[51] = module.masterVolume;
  out[52] = 0;
  out[53] = module.hasPanning ? 0xFC : 0;
  std::copy(module.channelSettings.begin(), module.channelSettings.end(), out.begin() + 64);

  out.insert(out.end(), orders.begin(), orders.end());
  const size_t instrumentPointers = out.size();
  out.resize(out.size() + 2 * module.instruments.size(), 0);
  const size_t patternPointers = out.size();
  out.resize(out.size() + 2 * module.patterns.size(), 0);
  if (module.hasPanning) {
    for (uint8_t pan : module.panning) out.push_back(static_cast<uint8_t>(0x20 | (pan & 0x0F)));
  }

  std::vector<size_t> headerOffsets;
  for (size_t i = 0; i < module.instruments.size(); ++i) {
    CheckInstrument(module.instruments[i]);
    PutWord(out, instrumentPointers + 2 * i, AlignToParagraph(out));
    headerOffsets.push_back(out.size());
    out.resize(out.size() + kInstrumentHeaderBytes, 0);
  }
  for (size_t i = 0; i < module.patterns.size(); ++i) {
    PutWord(out, patternPointers + 2 * i, AlignToParagraph(out));
    const std::vector<uint8_t> packed = PackPattern(module.patterns[i]);
    const size_t at = out.size();
    out.resize(at + 2, 0);
    PutWord(out, at, static_cast<uint32_t>(packed.size() + 2));  // the length counts itself
    out.insert(out.end(), packed.begin(), packed.end());
  }
  for (size_t i = 0; i < module.instruments.size(); ++i) {
    const Instrument& instrument = module.instruments[i];
    const uint32_t dataPointer = AlignToParagraph(out);
    const bool unsignedData = module.sampleFormat == 2;
    for (int8_t value : instrument.data) {
      out.push_back(static_cast<uint8_t>(unsignedData ? value + 128 : value));
    }
    const size_t h = headerOffsets[i];
    out[h] = 1;
    PutText(out, h + 1, instrument.fileName, 13);
    out[h + 13] = static_cast<uint8_t>(dataPointer >> 16);
    PutWord(out, h + 14, dataPointer & 0xFFFF);
    PutLong(out, h + 16, static_cast<uint32_t>(instrument.data.size()));
    PutLong(out, h + 20, instrument.looped ? instrument.loopStart : 0);
    PutLong(out, h + 24, instrument.looped ? instrument.loopEnd : 0);
    out[h + 28] = instrument.volume;
    out[h + 30] = 0;  // not packed
    out[h + 31] = instrument.looped ? 1 : 0;
    PutLong(out, h + 32, instrument.c2Speed);
    PutText(out, h + 48, instrument.name, 28);
    PutText(out, h + 76, "SCRS", 4, false);
  }
  AlignToParagraph(out);
  return out;
}

int ChannelCount(const Module& module) {
  int count = 0;
  for (int channel = 0; channel < kMaxChannels; ++channel) {
    const uint8_t setting = module.channelSettings[static_cast<size_t>(channel)];
    if ((setting & 0x80) == 0 && (setting & 0x1F) < 16) count = channel + 1;
  }
  return count;
}

}  // namespace music
