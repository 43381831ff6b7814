// Writes the loader fuzzer's seed files (fuzz/corpus) from the tests' S3M
// writer: one small module for each path through the loader worth starting from.
//
//   make_corpus DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/s3m_builder.h"

namespace {

using namespace s3m_test;

void Write(const std::filesystem::path& dir, const std::string& name, const Module& m) {
  const std::vector<uint8_t> bytes = Build(m);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Sixteen entries, on rows 0, 4 up to 60, each one channel further on and wrapping at the channel
// count. With 4 channels and seed 1, row 8 lands on channel (2 + 1) % 4 = 3.
Pattern Sparse(int channels, int seed) {
  Pattern p;
  for (int r = 0; r < 64; r += 4) p.rows[r].push_back(Entry{uint8_t((r / 4 + seed) % channels), 0x40 + r % 12, 1, 32, 1, 6});
  p.rows[63].push_back(Entry{0, 0xFE, 0, -1, 20, 0x10});
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);

  // The base of three later seeds, which copy it and change a few fields; a change here changes
  // those files too.
  Module plain;
  plain.instruments = {Sampled(Ramp(300)), Looped(Ramp(200, 9), 50, 150)};
  plain.patterns = {Sparse(4, 0), Sparse(4, 1)};
  // In an S3M order list 254 is a marker that is skipped and 255 ends the song.
  plain.orders = {0, 1, 254, 0, 255};
  Write(dir, "plain.s3m", plain);

  Module between = plain;
  between.sampleFormat = 1;
  // Puts sample data and patterns between the instrument headers, with pattern 1 ahead of pattern
  // 0.
  between.order = {{ItemKind::Instrument, 0}, {ItemKind::Sample, 0}, {ItemKind::Pattern, 1},
                   {ItemKind::Instrument, 1}, {ItemKind::Sample, 1}, {ItemKind::Pattern, 0}};
  Write(dir, "samples_between_headers.s3m", between);

  Module uncounted = plain;
  uncounted.lengthCountsItself = false;
  uncounted.cwtv = 0x1301;
  Write(dir, "uncounted_lengths.s3m", uncounted);

  Module wide;
  wide.channels = Module::MakeChannels(32);
  // In S3M channel settings, bit 7 switches a channel off and values from 16 name AdLib channels,
  // so these two differ from plain sample channels.
  wide.channels[3] = 0x83;
  wide.channels[5] = 0x10;
  wide.patterns = {Sparse(32, 0), Pattern{}};
  wide.patterns[1].absent = true;
  Instrument adlib;
  adlib.type = 2;
  Instrument empty;
  empty.type = 0;
  wide.instruments = {adlib, empty, Sampled(Ramp(40))};
  // The song opens on the absent pattern.
  wide.orders = {1, 0};
  Write(dir, "wide_with_absent_items.s3m", wide);

  // Every command A to Z but the jump and the break (the song would end
  // early), with parameters the song steps through.
  Module effects = plain;
  effects.patterns = {Pattern{}};
  for (int r = 0; r < 64; ++r) {
    const int letter = 'A' + r % 26;
    // Commands count from A = 1. B and C become Z (26), which happens on rows 1, 2, 27, 28, 53 and
    // 54.
    const int command = letter == 'B' || letter == 'C' ? 'Z' - 'A' + 1 : letter - 'A' + 1;
    const int info = (r * 37 + 0x13) & 0xFF;
    // The second entry is command S (19) on the next channel, its high digit running through all
    // sixteen subcommands: row 11 gives 0xB2.
    effects.patterns[0].rows[r] = {Entry{uint8_t(r % 4), 0x40 + r % 12, 1 + r % 2, 40, command, info},
                                   Entry{uint8_t((r + 1) % 4), -1, 0, -1, 19, (r % 16) << 4 | 2}};
  }
  // Only pattern 0 is left, so the copied orders, which name pattern 1, must go.
  effects.orders = {0};
  Write(dir, "effects.s3m", effects);
  return 0;
}
