// Builds small S3M files for the player's tests, fuzz seeds and benchmarks:
// the header, orders and parapointers, then the instrument headers, packed
// patterns and sample data at paragraph boundaries in a chosen order. The
// layout itself is s3m/s3m_layout.h, shared with the loader and the music tool.
//
// A module with two patterns, one instrument and a note:
//   s3m_test::Module m;
//   m.orders = {0, 1};
//   m.instruments = {s3m_test::Sampled(s3m_test::Ramp(2000))};
//   m.patterns.resize(2);
//   m.patterns[0].Put(0, s3m_test::Note(0, "C-4", 1).WithVolume(48));
//   m.patterns[1].Put(3, s3m_test::Command(2, 'A', 3));   // speed 3 on channel 2
//   std::vector<uint8_t> file = s3m_test::Build(m);
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "s3m/s3m_layout.h"

namespace s3m_test {

struct Instrument {
  uint8_t type = 1;                     // 1 sampled, 0 empty, 2 adlib
  std::vector<uint8_t> data;            // the sample bytes written to the file
  int64_t length = -1;                  // the header's length; -1: data.size()
  uint32_t loopBegin = 0;
  uint32_t loopEnd = 0;
  bool looped = false;
  uint8_t packing = 0;
  uint8_t volume = 64;
  uint32_t c2Speed = 8363;
  std::string name;
  bool noSampleData = false;            // sample parapointer 0
};

inline Instrument Sampled(std::vector<uint8_t> data) {
  Instrument i;
  i.data = std::move(data);
  return i;
}

inline Instrument Looped(std::vector<uint8_t> data, uint32_t loopBegin, uint32_t loopEnd) {
  Instrument i = Sampled(std::move(data));
  i.looped = true;
  i.loopBegin = loopBegin;
  i.loopEnd = loopEnd;
  return i;
}

// One entry of a packed row.
struct Entry {
  uint8_t channel = 0;
  int note = -1, instrument = 0;        // note < 0: no note and instrument bytes
  int volume = -1;                      // < 0: no volume byte
  int command = -1, info = 0;           // command < 0: no command bytes

  Entry WithVolume(int v) const {
    Entry e = *this;
    e.volume = v;
    return e;
  }
  Entry WithCommand(char letter, int parameter) const;
};

// A note byte from its name: "C-4" is 40h, "A#5" 5Ah; "^^" the note cut (FEh).
inline int NoteByte(std::string_view name) {
  if (name == "^^") return 0xFE;
  static constexpr std::string_view kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                   "F#", "G-", "G#", "A-", "A#", "B-"};
  for (int semitone = 0; semitone < 12; ++semitone) {
    if (name.size() == 3 && name.substr(0, 2) == kNames[semitone] && name[2] >= '0' && name[2] <= '9') {
      return (name[2] - '0') << 4 | semitone;
    }
  }
  throw std::invalid_argument("not a note name: " + std::string(name));
}

// A command byte from its letter: 'A' is 1 .. 'Z' 26.
inline int CommandByte(char letter) {
  if (letter < 'A' || letter > 'Z') throw std::invalid_argument("not a command letter");
  return letter - 'A' + 1;
}

// A note with its instrument (1-based) on `channel`.
inline Entry Note(uint8_t channel, std::string_view note, int instrument) {
  Entry e;
  e.channel = channel;
  e.note = NoteByte(note);
  e.instrument = instrument;
  return e;
}
// A command alone on `channel`.
inline Entry Command(uint8_t channel, char letter, int info) {
  Entry e;
  e.channel = channel;
  e.command = CommandByte(letter);
  e.info = info;
  return e;
}
inline Entry Entry::WithCommand(char letter, int parameter) const {
  Entry e = *this;
  e.command = CommandByte(letter);
  e.info = parameter;
  return e;
}

struct Pattern {
  std::array<std::vector<Entry>, s3m::kRowsPerPattern> rows{};
  bool absent = false;                  // pattern parapointer 0
  std::vector<uint8_t> rawPacked;       // when set, written instead of rows

  Pattern& Put(int row, const Entry& entry) {
    rows.at(size_t(row)).push_back(entry);
    return *this;
  }
};

// Items in the file after the tables.
enum class ItemKind { Instrument, Pattern, Sample };
struct Item {
  ItemKind kind;
  int index;                            // instrument or pattern index from 0
};

struct Module {
  std::string title = "test song";
  uint8_t fileType = 16;
  uint16_t cwtv = 0x1320;
  uint16_t sampleFormat = 2;            // 1 signed, 2 unsigned
  uint16_t flags = 0;
  std::string signature = "SCRM";
  uint8_t globalVolume = 64, initialSpeed = 6, initialTempo = 125, masterVolume = 0xB0;
  std::array<uint8_t, 32> channels = MakeChannels(4);
  std::vector<uint8_t> orders = {0};
  std::vector<Instrument> instruments;
  std::vector<Pattern> patterns;
  std::vector<Item> order;              // empty: headers, then patterns, then samples
  bool lengthCountsItself = true;       // false: the length word leaves out its own 2 bytes
  // Counts written into the header instead of the real ones (for limit tests).
  int orderCountOverride = -1, instrumentCountOverride = -1, patternCountOverride = -1;

  static std::array<uint8_t, 32> MakeChannels(int count) {
    std::array<uint8_t, 32> c;
    c.fill(0xFF);
    for (int i = 0; i < count && i < 32; ++i) c[i] = uint8_t((i % 2 == 0 ? 0 : 8) + (i / 2) % 8);
    return c;
  }
};

inline std::vector<uint8_t> PackRows(const Pattern& p) {
  if (!p.rawPacked.empty()) return p.rawPacked;
  std::vector<uint8_t> out;
  for (const auto& row : p.rows) {
    for (const Entry& e : row) {
      s3m::PackedEntry packed;
      packed.channel = e.channel;
      if (e.note >= 0) {
        packed.note = uint8_t(e.note);
        packed.instrument = uint8_t(e.instrument);
      }
      if (e.volume >= 0) packed.volume = uint8_t(e.volume);
      if (e.command >= 0) {
        packed.command = uint8_t(e.command);
        packed.info = uint8_t(e.info);
      }
      s3m::PackEntry(packed, out);
    }
    out.push_back(s3m::kRowEnd);
  }
  return out;
}

class Bytes {
 public:
  std::vector<uint8_t> data;
  void Byte(uint32_t v) { data.push_back(uint8_t(v)); }
  void Word(uint32_t v) { Byte(v); Byte(v >> 8); }
  void Text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) Byte(i < s.size() ? uint8_t(s[i]) : 0);
  }
  void Align() { s3m::AlignToParagraph(data); }
  void PutWord(size_t at, uint32_t v) { s3m::PutWord(data, at, v); }
};

inline std::vector<uint8_t> Build(const Module& m) {
  namespace h = s3m::header;
  Bytes b;
  const size_t ins = m.instruments.size(), pats = m.patterns.size();
  b.data.resize(h::kChannelSettings, 0);
  std::memcpy(&b.data[h::kTitle], m.title.data(), std::min(m.title.size(), h::kTitleBytes));
  b.data[h::kEndOfText] = s3m::kEndOfTextByte;
  b.data[h::kFileType] = m.fileType;
  b.PutWord(h::kOrderCount, m.orderCountOverride >= 0 ? uint32_t(m.orderCountOverride) : uint32_t(m.orders.size()));
  b.PutWord(h::kInstrumentCount,
            m.instrumentCountOverride >= 0 ? uint32_t(m.instrumentCountOverride) : uint32_t(ins));
  b.PutWord(h::kPatternCount, m.patternCountOverride >= 0 ? uint32_t(m.patternCountOverride) : uint32_t(pats));
  b.PutWord(h::kFlags, m.flags);
  b.PutWord(h::kTrackerVersion, m.cwtv);
  b.PutWord(h::kSampleFormat, m.sampleFormat);
  std::memcpy(&b.data[h::kSignature], m.signature.data(), std::min<size_t>(m.signature.size(), 4));
  b.data[h::kGlobalVolume] = m.globalVolume;
  b.data[h::kInitialSpeed] = m.initialSpeed;
  b.data[h::kInitialTempo] = m.initialTempo;
  b.data[h::kMasterVolume] = m.masterVolume;
  for (uint8_t c : m.channels) b.Byte(c);
  for (uint8_t o : m.orders) b.Byte(o);
  const size_t insTable = b.data.size();
  for (size_t i = 0; i < ins; ++i) b.Word(0);
  const size_t patTable = b.data.size();
  for (size_t i = 0; i < pats; ++i) b.Word(0);

  std::vector<Item> order = m.order;
  if (order.empty()) {
    for (size_t i = 0; i < ins; ++i) order.push_back({ItemKind::Instrument, int(i)});
    for (size_t i = 0; i < pats; ++i) order.push_back({ItemKind::Pattern, int(i)});
    for (size_t i = 0; i < ins; ++i) order.push_back({ItemKind::Sample, int(i)});
  }
  std::vector<size_t> headerAt(ins, 0), sampleAt(ins, 0);
  for (const Item& item : order) {
    if (item.kind == ItemKind::Pattern && m.patterns[item.index].absent) continue;
    if (item.kind == ItemKind::Sample &&
        (m.instruments[item.index].type != 1 || m.instruments[item.index].noSampleData)) {
      continue;
    }
    b.Align();
    const size_t at = b.data.size();
    if (item.kind == ItemKind::Instrument) {
      headerAt[item.index] = at;
      b.Text("", s3m::instrument::kBytes);
      b.PutWord(insTable + 2 * item.index, uint32_t(at / s3m::kParagraph));
    } else if (item.kind == ItemKind::Pattern) {
      std::vector<uint8_t> packed = PackRows(m.patterns[item.index]);
      b.Word(uint32_t(packed.size() + (m.lengthCountsItself ? 2 : 0)));
      b.data.insert(b.data.end(), packed.begin(), packed.end());
      b.PutWord(patTable + 2 * item.index, uint32_t(at / s3m::kParagraph));
    } else {
      sampleAt[item.index] = at;
      const auto& d = m.instruments[item.index].data;
      b.data.insert(b.data.end(), d.begin(), d.end());
    }
  }
  // The headers last, now that the samples' places are known.
  for (size_t i = 0; i < ins; ++i) {
    namespace in = s3m::instrument;
    const Instrument& instrument = m.instruments[i];
    const std::span<uint8_t> header(&b.data[headerAt[i]], in::kBytes);
    header[in::kType] = instrument.type;
    s3m::PutSampleParapointer(header, instrument.noSampleData ? 0 : uint32_t(sampleAt[i] / s3m::kParagraph));
    s3m::PutDword(header, in::kLength,
                  instrument.length >= 0 ? uint32_t(instrument.length) : uint32_t(instrument.data.size()));
    s3m::PutDword(header, in::kLoopBegin, instrument.loopBegin);
    s3m::PutDword(header, in::kLoopEnd, instrument.loopEnd);
    header[in::kVolume] = instrument.volume;
    header[in::kPacking] = instrument.packing;
    header[in::kFlags] = instrument.looped ? s3m::kLoopedFlag : 0;
    s3m::PutDword(header, in::kC2Speed, instrument.c2Speed);
    std::memcpy(&header[in::kName], instrument.name.data(), std::min(instrument.name.size(), in::kNameBytes));
    if (instrument.type == s3m::kSampledInstrument) {
      std::memcpy(&header[in::kSignature], s3m::kSampleSignature.data(), s3m::kSampleSignature.size());
    }
  }
  return b.data;
}

// A pattern with one note per row in every channel of `channels`, so that every
// row has content and the packed form is of a useful size.
inline Pattern BusyPattern(int channels, int seed = 0) {
  Pattern p;
  for (int r = 0; r < 64; ++r) {
    for (int c = 0; c < channels; ++c) {
      p.rows[r].push_back(Entry{uint8_t(c), 0x40 + (r + seed) % 12, 1 + c % 2, (r * 3 + c) % 65, 1 + (r % 26),
                                (r + c + seed) & 0xFF});
    }
  }
  return p;
}

inline std::vector<uint8_t> Ramp(size_t bytes, uint8_t start = 0) {
  std::vector<uint8_t> d(bytes);
  for (size_t i = 0; i < bytes; ++i) d[i] = uint8_t(start + i * 7);
  return d;
}

}  // namespace s3m_test
