// Builds small S3M files for the loader's tests, fuzz seeds and benchmark:
// the header, orders and parapointers, then the instrument headers, packed
// patterns and sample data at paragraph boundaries in a chosen order.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
};

struct Pattern {
  std::array<std::vector<Entry>, 64> rows{};
  bool absent = false;                  // pattern parapointer 0
  std::vector<uint8_t> rawPacked;       // when set, written instead of rows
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
      uint8_t flag = uint8_t(e.channel & 0x1F);
      if (e.note >= 0) flag |= 0x20;
      if (e.volume >= 0) flag |= 0x40;
      if (e.command >= 0) flag |= 0x80;
      out.push_back(flag);
      if (e.note >= 0) {
        out.push_back(uint8_t(e.note));
        out.push_back(uint8_t(e.instrument));
      }
      if (e.volume >= 0) out.push_back(uint8_t(e.volume));
      if (e.command >= 0) {
        out.push_back(uint8_t(e.command));
        out.push_back(uint8_t(e.info));
      }
    }
    out.push_back(0);
  }
  return out;
}

class Bytes {
 public:
  std::vector<uint8_t> data;
  void Byte(uint32_t v) { data.push_back(uint8_t(v)); }
  void Word(uint32_t v) { Byte(v); Byte(v >> 8); }
  void Dword(uint32_t v) { Word(v); Word(v >> 16); }
  void Text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) Byte(i < s.size() ? uint8_t(s[i]) : 0);
  }
  void Align() { while (data.size() % 16 != 0) Byte(0); }
  void PutWord(size_t at, uint32_t v) { data[at] = uint8_t(v); data[at + 1] = uint8_t(v >> 8); }
};

inline std::vector<uint8_t> Build(const Module& m) {
  Bytes b;
  const size_t ins = m.instruments.size(), pats = m.patterns.size();
  b.Text(m.title, 28);
  b.Byte(0x1A);
  b.Byte(m.fileType);
  b.Word(0);
  b.Word(m.orderCountOverride >= 0 ? uint32_t(m.orderCountOverride) : uint32_t(m.orders.size()));
  b.Word(m.instrumentCountOverride >= 0 ? uint32_t(m.instrumentCountOverride) : uint32_t(ins));
  b.Word(m.patternCountOverride >= 0 ? uint32_t(m.patternCountOverride) : uint32_t(pats));
  b.Word(m.flags);
  b.Word(m.cwtv);
  b.Word(m.sampleFormat);
  b.Text(m.signature, 4);
  b.Byte(m.globalVolume);
  b.Byte(m.initialSpeed);
  b.Byte(m.initialTempo);
  b.Byte(m.masterVolume);
  b.Text("", 12);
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
      b.Text("", 80);
      b.PutWord(insTable + 2 * item.index, uint32_t(at / 16));
    } else if (item.kind == ItemKind::Pattern) {
      std::vector<uint8_t> packed = PackRows(m.patterns[item.index]);
      b.Word(uint32_t(packed.size() + (m.lengthCountsItself ? 2 : 0)));
      b.data.insert(b.data.end(), packed.begin(), packed.end());
      b.PutWord(patTable + 2 * item.index, uint32_t(at / 16));
    } else {
      sampleAt[item.index] = at;
      const auto& d = m.instruments[item.index].data;
      b.data.insert(b.data.end(), d.begin(), d.end());
    }
  }
  // The headers last, now that the samples' places are known.
  for (size_t i = 0; i < ins; ++i) {
    const Instrument& in = m.instruments[i];
    Bytes h;
    h.Byte(in.type);
    h.Text("", 12);
    uint32_t para = in.noSampleData ? 0 : uint32_t(sampleAt[i] / 16);
    h.Byte(para >> 16);
    h.Word(para);
    h.Dword(in.length >= 0 ? uint32_t(in.length) : uint32_t(in.data.size()));
    h.Dword(in.loopBegin);
    h.Dword(in.loopEnd);
    h.Byte(in.volume);
    h.Byte(0);
    h.Byte(in.packing);
    h.Byte(in.looped ? 1 : 0);
    h.Dword(in.c2Speed);
    h.Text("", 12);
    h.Text(in.name, 28);
    h.Text(in.type == 1 ? "SCRS" : "", 4);
    std::memcpy(&b.data[headerAt[i]], h.data.data(), 80);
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
