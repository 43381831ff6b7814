// A busy module for the benchmarks: every channel playing a looped sample
// from row 0 on, a new note every 8 rows, vibrato and volume slides here and
// there, over 8 patterns.
#pragma once
#include <cstdint>
#include <vector>

#include "support/s3m_builder.h"

namespace s3m_test {

inline Module BusyModule(int channels) {
  Module m;
  m.channels = Module::MakeChannels(channels);
  for (int i = 0; i < 16; ++i) {
    const size_t bytes = 2000 + size_t(i) * 700;
    std::vector<uint8_t> data(bytes);
    for (size_t k = 0; k < bytes; ++k) data[k] = uint8_t(128 + int((k * size_t(i + 3)) % 97) - 48);
    m.instruments.push_back(Looped(data, uint32_t(bytes / 4), uint32_t(bytes)));
  }
  m.orders.clear();
  for (int p = 0; p < 8; ++p) {
    Pattern pattern;
    for (int row = 0; row < 64; row += 8) {
      for (uint8_t c = 0; c < channels; ++c) {
        Entry e{c, 0x30 + 0x10 * (c % 3) + (row / 8 + c + p) % 12, 1 + (c + p) % 16, 30};
        if (c % 4 == 1) { e.command = 8; e.info = 0x44; }   // H: vibrato
        if (c % 4 == 2) { e.command = 4; e.info = 0x01; }   // D: slide down
        pattern.rows[row].push_back(e);
      }
    }
    m.patterns.push_back(pattern);
    m.orders.push_back(uint8_t(p));
  }
  return m;
}

}  // namespace s3m_test
