// S3M reader: the inverse of the writer, for checks of a written file.
#include <algorithm>

#include "s3m_file.h"

namespace music {
namespace {

struct Bytes {
  const std::vector<uint8_t>& data;
  std::string problem;

  bool Has(size_t at, size_t count) {
    if (at + count <= data.size()) return true;
    if (problem.empty()) problem = "file ends at " + std::to_string(data.size()) + ", wanted byte " +
                                   std::to_string(at + count);
    return false;
  }
  uint32_t Word(size_t at) { return Has(at, 2) ? data[at] | (data[at + 1] << 8) : 0; }
  uint32_t Long(size_t at) { return Word(at) | (Word(at + 2) << 16); }
  std::string Text(size_t at, size_t width) {
    if (!Has(at, width)) return {};
    std::string text(data.begin() + static_cast<std::ptrdiff_t>(at),
                     data.begin() + static_cast<std::ptrdiff_t>(at + width));
    return text.substr(0, text.find('\0'));
  }
};

bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

bool ReadPattern(Bytes& bytes, size_t at, Pattern& pattern, std::string* error) {
  const size_t length = bytes.Word(at);
  if (length < 2 || !bytes.Has(at, length)) return Fail(error, "pattern at " + std::to_string(at) + " overruns");
  size_t p = at + 2;
  const size_t end = at + length;
  for (auto& row : pattern.rows) {
    while (true) {
      if (p >= end) return Fail(error, "pattern at " + std::to_string(at) + " lacks its row ends");
      const uint8_t flag = bytes.data[p++];
      if (flag == 0) break;
      Cell& cell = row[flag & 0x1F];
      const size_t need = ((flag & 0x20) ? 2 : 0) + ((flag & 0x40) ? 1 : 0) + ((flag & 0x80) ? 2 : 0);
      if (p + need > end) return Fail(error, "pattern at " + std::to_string(at) + " cut short");
      if (flag & 0x20) {
        cell.note = bytes.data[p++];
        cell.instrument = bytes.data[p++];
      }
      if (flag & 0x40) cell.volume = bytes.data[p++];
      if (flag & 0x80) {
        cell.command = bytes.data[p++];
        cell.info = bytes.data[p++];
      }
    }
  }
  return true;
}

bool ReadInstrument(Bytes& bytes, size_t at, bool signedData, Instrument& instrument, std::string* error) {
  if (!bytes.Has(at, 80)) return Fail(error, bytes.problem);
  if (bytes.data[at] != 1) return Fail(error, "instrument at " + std::to_string(at) + " is not a sample");
  if (bytes.data[at + 30] != 0) return Fail(error, "packed sample at " + std::to_string(at));
  instrument.fileName = bytes.Text(at + 1, 12);
  const size_t dataAt = ((static_cast<size_t>(bytes.data[at + 13]) << 16) | bytes.Word(at + 14)) * 16;
  const uint32_t length = bytes.Long(at + 16);
  instrument.looped = (bytes.data[at + 31] & 1) != 0;
  instrument.loopStart = instrument.looped ? bytes.Long(at + 20) : 0;
  instrument.loopEnd = instrument.looped ? bytes.Long(at + 24) : 0;
  instrument.volume = bytes.data[at + 28];
  instrument.c2Speed = bytes.Long(at + 32);
  instrument.name = bytes.Text(at + 48, 28);
  if (!bytes.Has(dataAt, length)) return Fail(error, "sample data of " + instrument.name + " overrun the file");
  instrument.data.resize(length);
  for (uint32_t i = 0; i < length; ++i) {
    const uint8_t raw = bytes.data[dataAt + i];
    instrument.data[i] = static_cast<int8_t>(signedData ? raw : raw - 128);
  }
  return true;
}

std::optional<Module> Refuse(std::string* error, const std::string& why) {
  Fail(error, why);
  return std::nullopt;
}

}  // namespace

std::optional<Module> ReadS3m(const std::vector<uint8_t>& data, std::string* error) {
  Bytes bytes{data, {}};
  if (!bytes.Has(0, 96)) return Refuse(error, "shorter than a header");
  if (data[29] != 16 || bytes.Text(44, 4) != "SCRM") return Refuse(error, "not an S3M module");
  Module module;
  module.title = bytes.Text(0, 28);
  const size_t orderCount = bytes.Word(32);
  const size_t instrumentCount = bytes.Word(34);
  const size_t patternCount = bytes.Word(36);
  module.trackerVersion = static_cast<uint16_t>(bytes.Word(40));
  module.sampleFormat = static_cast<uint16_t>(bytes.Word(42));
  module.globalVolume = data[48];
  module.initialSpeed = data[49];
  module.initialTempo = data[50];
  module.masterVolume = data[51];
  module.hasPanning = data[53] == 0xFC;
  std::copy(data.begin() + 64, data.begin() + 96, module.channelSettings.begin());
  size_t at = 96;
  if (!bytes.Has(at, orderCount + 2 * (instrumentCount + patternCount))) {
    return Refuse(error, bytes.problem);
  }
  module.orders.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                       data.begin() + static_cast<std::ptrdiff_t>(at + orderCount));
  at += orderCount;
  const size_t instrumentPointers = at;
  const size_t patternPointers = at + 2 * instrumentCount;
  at = patternPointers + 2 * patternCount;
  if (module.hasPanning) {
    if (!bytes.Has(at, kMaxChannels)) return Refuse(error, bytes.problem);
    for (size_t c = 0; c < kMaxChannels; ++c) module.panning[c] = data[at + c] & 0x0F;
  }
  module.instruments.resize(instrumentCount);
  for (size_t i = 0; i < instrumentCount; ++i) {
    const size_t header = bytes.Word(instrumentPointers + 2 * i) * 16;
    if (!ReadInstrument(bytes, header, module.sampleFormat == 1, module.instruments[i], error)) {
      return std::nullopt;
    }
  }
  module.patterns.resize(patternCount);
  for (size_t i = 0; i < patternCount; ++i) {
    const size_t pointer = bytes.Word(patternPointers + 2 * i) * 16;
    if (pointer != 0 && !ReadPattern(bytes, pointer, module.patterns[i], error)) return std::nullopt;
  }
  return module;
}

}  // namespace music
