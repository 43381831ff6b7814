// S3M writer: header, orders, parapointers, panning, instrument headers,
// packed patterns and sample data, each item on a 16-byte boundary.
#include <algorithm>
#include <stdexcept>

#include "s3m/s3m_layout.h"
#include "s3m_file.h"

namespace music {
namespace {

using s3m::AlignToParagraph;
using s3m::PutDword;
using s3m::PutWord;

// Copies text into a zero-filled field; `ended` keeps room for a closing zero.
void PutText(std::vector<uint8_t>& out, size_t at, std::string_view text, size_t width, bool ended = true) {
  // Only the characters are copied below; the closing zero is one already in the zero-filled
  // field, so this check just reserves its place. Signatures pass `ended` as false because they
  // fill their width exactly.
  if (text.size() + (ended ? 1 : 0) > width) throw std::invalid_argument("text too long: " + std::string(text));
  std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

// Only cells with something in them are stored, in channel order, and each row gets a row end even
// when it is empty. ReadPattern counts on those 64 ends.
std::vector<uint8_t> PackPattern(const Pattern& pattern) {
  std::vector<uint8_t> packed;
  for (const auto& row : pattern.rows) {
    for (int channel = 0; channel < kMaxChannels; ++channel) {
      const Cell& cell = row[static_cast<size_t>(channel)];
      // Empty does not look at info, so a parameter without a command is dropped here and reads
      // back as 0.
      if (cell.Empty()) continue;
      s3m::PackedEntry entry;
      entry.channel = static_cast<uint8_t>(channel);
      if (cell.note != kNoNote || cell.instrument != 0) {
        entry.note = cell.note;
        entry.instrument = cell.instrument;
      }
      if (cell.volume != kNoVolume) entry.volume = cell.volume;
      if (cell.command != 0) {
        entry.command = cell.command;
        entry.info = cell.info;
      }
      s3m::PackEntry(entry, packed);
    }
    packed.push_back(s3m::kRowEnd);
  }
  return packed;
}

void CheckInstrument(const Instrument& instrument) {
  const uint32_t length = static_cast<uint32_t>(instrument.data.size());
  if (length > kMaxPlayableBytes) throw std::invalid_argument("sample too long: " + instrument.name);
  // loopEnd is exclusive and may equal the length. A looped sample with no data is refused, as no
  // start lies below an end of 0.
  if (instrument.looped && !(instrument.loopStart < instrument.loopEnd && instrument.loopEnd <= length)) {
    throw std::invalid_argument("bad loop: " + instrument.name);
  }
}

}  // namespace

// Builds the file in one growing buffer: the pointer tables are reserved as zeros and filled in as
// each block gets its place. Instrument headers are reserved before the patterns and completed
// last, once the sample data has an address. Overlong text, overlong samples and bad loops throw,
// so no partial file is returned.
std::vector<uint8_t> WriteS3m(const Module& module) {
  namespace h = s3m::header;
  std::vector<uint8_t> out(h::kBytes, 0);
  PutText(out, h::kTitle, module.title, h::kTitleBytes);
  out[h::kEndOfText] = s3m::kEndOfTextByte;
  out[h::kFileType] = s3m::kS3mFileType;
  // Trackers keep an even number of orders; the filler is the end marker.
  std::vector<uint8_t> orders = module.orders;
  // Three orders become four, so ReadS3m returns an odd list one entry longer than it was.
  if (orders.size() % 2 != 0) orders.push_back(kOrderEnd);
  PutWord(out, h::kOrderCount, static_cast<uint32_t>(orders.size()));
  PutWord(out, h::kInstrumentCount, static_cast<uint32_t>(module.instruments.size()));
  PutWord(out, h::kPatternCount, static_cast<uint32_t>(module.patterns.size()));
  PutWord(out, h::kFlags, 0);
  PutWord(out, h::kTrackerVersion, module.trackerVersion);
  PutWord(out, h::kSampleFormat, module.sampleFormat);
  PutText(out, h::kSignature, s3m::kSignature, s3m::kSignature.size(), false);
  out[h::kGlobalVolume] = module.globalVolume;
  out[h::kInitialSpeed] = module.initialSpeed;
  out[h::kInitialTempo] = module.initialTempo;
  out[h::kMasterVolume] = module.masterVolume;
  out[h::kUltraClick] = 0;
  out[h::kDefaultPanning] = module.hasPanning ? s3m::kPanningPresent : 0;
  std::copy(module.channelSettings.begin(), module.channelSettings.end(), out.begin() + h::kChannelSettings);

  out.insert(out.end(), orders.begin(), orders.end());
  // Kept as an offset, since growing `out` can move its storage and leave pointers dangling.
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
    out.resize(out.size() + s3m::instrument::kBytes, 0);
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
    namespace in = s3m::instrument;
    const Instrument& instrument = module.instruments[i];
    // Taken before the sample bytes are added; it counts 16-byte units, so data at offset 1230h
    // gives 123h.
    const uint32_t dataPointer = AlignToParagraph(out);
    const bool unsignedData = module.sampleFormat == s3m::kUnsignedSamples;
    for (int8_t value : instrument.data) {
      out.push_back(static_cast<uint8_t>(unsignedData ? value + 128 : value));
    }
    const size_t at = headerOffsets[i];
    // The span is made after the last push_back for this sample, which could have moved the
    // buffer; nothing below in this pass grows `out`.
    const std::span<uint8_t> header(out.data() + at, in::kBytes);
    header[in::kType] = s3m::kSampledInstrument;
    // The extra byte of width lets a name use the whole field; ReadS3m accepts a field without a
    // closing zero.
    PutText(out, at + in::kFileName, instrument.fileName, in::kFileNameBytes + 1);
    s3m::PutSampleParapointer(header, dataPointer);
    PutDword(header, in::kLength, static_cast<uint32_t>(instrument.data.size()));
    PutDword(header, in::kLoopBegin, instrument.looped ? instrument.loopStart : 0);
    PutDword(header, in::kLoopEnd, instrument.looped ? instrument.loopEnd : 0);
    header[in::kVolume] = instrument.volume;
    header[in::kPacking] = 0;  // not packed
    header[in::kFlags] = instrument.looped ? s3m::kLoopedFlag : 0;
    PutDword(header, in::kC2Speed, instrument.c2Speed);
    PutText(out, at + in::kName, instrument.name, in::kNameBytes);
    PutText(out, at + in::kSignature, s3m::kSampleSignature, s3m::kSampleSignature.size(), false);
  }
  AlignToParagraph(out);
  return out;
}
int ChannelCount(const Module& module) {
  int count = 0;
  for (int channel = 0; channel < kMaxChannels; ++channel) {
    const uint8_t setting = module.channelSettings[static_cast<size_t>(channel)];
    // Bit 7 turns a channel off, and low bits of 16 or more are neither left nor right. Gaps
    // count: settings 0, FFh, 8 and then all FFh give 3. Default settings of 0 give 32.
    if ((setting & 0x80) == 0 && (setting & 0x1F) < 16) count = channel + 1;
  }
  return count;
}

}  // namespace music
