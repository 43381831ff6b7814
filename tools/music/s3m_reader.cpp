// S3M reader: the inverse of the writer, for checks of a written file.
#include <algorithm>

#include "s3m/s3m_layout.h"
#include "s3m_file.h"

namespace music {
namespace {

// Parses the bytes of an S3M file back into a Module. ReadS3m checks the fixed header, takes the
// counts, the order list and the pointer tables, and hands each pointer to ReadInstrument or
// ReadPattern. They share one Bytes, and a read either goes through its checked accessors or
// follows a Has call that covers the range. A failure puts its message in `error` and travels up
// as false, so the caller gets an empty result and not a half-filled module.
struct Bytes {
  const std::vector<uint8_t>& data;
  std::string problem;

  // A range that ends exactly at the end of the file passes: in 100 bytes, Has(98, 2) holds and
  // Has(98, 4) reports byte 102. The first problem is kept, as later ones may only follow from it.
  bool Has(size_t at, size_t count) {
    if (at + count <= data.size()) return true;
    if (problem.empty()) problem = "file ends at " + std::to_string(data.size()) + ", wanted byte " +
                                   std::to_string(at + count);
    return false;
  }
  uint32_t Word(size_t at) { return Has(at, 2) ? s3m::Word(data, at) : 0; }
  uint32_t Long(size_t at) { return Has(at, 4) ? s3m::Dword(data, at) : 0; }
  std::string Text(size_t at, size_t width) {
    if (!Has(at, width)) return {};
    std::string text(data.begin() + static_cast<std::ptrdiff_t>(at),
                     data.begin() + static_cast<std::ptrdiff_t>(at + width));
    // A field filled to its full width has no zero; find then gives npos and substr keeps all of
    // it.
    return text.substr(0, text.find('\0'));
  }
};

bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

bool ReadPattern(Bytes& bytes, size_t at, Pattern& pattern, std::string* error) {
  const size_t length = bytes.Word(at);
  // The stored length counts its own two bytes, so anything below 2 is invalid; a failed Word
  // gives 0 and is caught here too.
  if (length < 2 || !bytes.Has(at, length)) return Fail(error, "pattern at " + std::to_string(at) + " overruns");
  size_t p = at + 2;
  const size_t end = at + length;
  // All 64 rows must close with a row end, even empty ones. With nothing but row ends the length
  // is 66 and p lands exactly on `end`; bytes left after the last row are ignored.
  for (auto& row : pattern.rows) {
    while (true) {
      if (p >= end) return Fail(error, "pattern at " + std::to_string(at) + " lacks its row ends");
      if (bytes.data[p] == s3m::kRowEnd) {
        ++p;
        break;
      }
      // The span starts at the file's first byte, so p stays a file offset, and stops at `end`, so
      // an entry cannot run on into the next block.
      const std::optional<s3m::PackedEntry> entry =
          s3m::UnpackEntry(std::span(bytes.data).first(end), p);
      if (!entry) return Fail(error, "pattern at " + std::to_string(at) + " cut short");
      Cell& cell = row[entry->channel];
      if (entry->note) {
        cell.note = *entry->note;
        cell.instrument = *entry->instrument;
      }
      if (entry->volume) cell.volume = *entry->volume;
      if (entry->command) {
        cell.command = *entry->command;
        cell.info = *entry->info;
      }
    }
  }
  return true;
}

bool ReadInstrument(Bytes& bytes, size_t at, bool signedData, Instrument& instrument, std::string* error) {
  namespace in = s3m::instrument;
  if (!bytes.Has(at, in::kBytes)) return Fail(error, bytes.problem);
  const std::span<const uint8_t> header(bytes.data.data() + at, in::kBytes);
  if (header[in::kType] != s3m::kSampledInstrument) {
    return Fail(error, "instrument at " + std::to_string(at) + " is not a sample");
  }
  if (header[in::kPacking] != 0) return Fail(error, "packed sample at " + std::to_string(at));
  instrument.fileName = bytes.Text(at + in::kFileName, in::kFileNameBytes);
  const size_t dataAt = s3m::SampleParapointer(header) * s3m::kParagraph;
  const uint32_t length = s3m::Dword(header, in::kLength);
  instrument.looped = (header[in::kFlags] & s3m::kLoopedFlag) != 0;
  instrument.loopStart = instrument.looped ? s3m::Dword(header, in::kLoopBegin) : 0;
  instrument.loopEnd = instrument.looped ? s3m::Dword(header, in::kLoopEnd) : 0;
  instrument.volume = header[in::kVolume];
  instrument.c2Speed = s3m::Dword(header, in::kC2Speed);
  instrument.name = bytes.Text(at + in::kName, in::kNameBytes);
  // Checked before the resize, so a corrupt length cannot ask for gigabytes of memory.
  if (!bytes.Has(dataAt, length)) return Fail(error, "sample data of " + instrument.name + " overrun the file");
  instrument.data.resize(length);
  for (uint32_t i = 0; i < length; ++i) {
    const uint8_t raw = bytes.data[dataAt + i];
    // Unsigned data is centred on 128: 0 becomes -128, 128 becomes 0 and 255 becomes 127.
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
  namespace h = s3m::header;
  Bytes bytes{data, {}};
  if (!bytes.Has(0, h::kBytes)) return Refuse(error, "shorter than a header");
  if (data[h::kFileType] != s3m::kS3mFileType || bytes.Text(h::kSignature, 4) != s3m::kSignature) {
    return Refuse(error, "not an S3M module");
  }
  Module module;
  module.title = bytes.Text(h::kTitle, h::kTitleBytes);
  const size_t orderCount = bytes.Word(h::kOrderCount);
  const size_t instrumentCount = bytes.Word(h::kInstrumentCount);
  const size_t patternCount = bytes.Word(h::kPatternCount);
  module.trackerVersion = static_cast<uint16_t>(bytes.Word(h::kTrackerVersion));
  module.sampleFormat = static_cast<uint16_t>(bytes.Word(h::kSampleFormat));
  module.globalVolume = data[h::kGlobalVolume];
  module.initialSpeed = data[h::kInitialSpeed];
  module.initialTempo = data[h::kInitialTempo];
  module.masterVolume = data[h::kMasterVolume];
  module.hasPanning = data[h::kDefaultPanning] == s3m::kPanningPresent;
  std::copy(data.begin() + h::kChannelSettings, data.begin() + h::kBytes, module.channelSettings.begin());
  size_t at = h::kBytes;
  // Orders take one byte and pointers two: 4 orders, 3 instruments and 2 patterns need 4 + 2 * 5 =
  // 14 bytes.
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
    const size_t header = bytes.Word(instrumentPointers + 2 * i) * s3m::kParagraph;
    if (!ReadInstrument(bytes, header, module.sampleFormat == s3m::kSignedSamples, module.instruments[i], error)) {
      return std::nullopt;
    }
  }
  module.patterns.resize(patternCount);
  for (size_t i = 0; i < patternCount; ++i) {
    const size_t pointer = bytes.Word(patternPointers + 2 * i) * s3m::kParagraph;
    // A zero pointer marks a pattern without data; it stays as resize made it, with all cells
    // empty.
    if (pointer != 0 && !ReadPattern(bytes, pointer, module.patterns[i], error)) return std::nullopt;
  }
  return module;
}

}  // namespace music
