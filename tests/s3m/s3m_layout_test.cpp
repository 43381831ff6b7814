// The packed-entry format both ways, and an entry the end of the data cuts.
#include <gtest/gtest.h>

#include <vector>

#include "s3m/s3m_layout.h"

namespace {

// One entry and its packed form. A field given as {} is absent and adds no byte, so a bare channel
// 31 packs to the single byte 0x1F.
struct EntryCase {
  const char* name;
  s3m::PackedEntry entry;
  std::vector<uint8_t> bytes;
};

class PackedEntryCases : public testing::TestWithParam<EntryCase> {};

TEST_P(PackedEntryCases, PacksToItsBytesAndBack) {
  const EntryCase& c = GetParam();
  std::vector<uint8_t> packed;
  s3m::PackEntry(c.entry, packed);
  EXPECT_EQ(packed, c.bytes);
  size_t at = 0;
  const auto back = s3m::UnpackEntry(packed, at);
  // Must be an ASSERT, since the lines below dereference the result.
  ASSERT_TRUE(back);
  // The place has to end just past the entry, where a following one would start.
  EXPECT_EQ(at, packed.size());
  EXPECT_EQ(back->channel, c.entry.channel);
  EXPECT_EQ(back->note, c.entry.note);
  EXPECT_EQ(back->instrument, c.entry.instrument);
  EXPECT_EQ(back->volume, c.entry.volume);
  EXPECT_EQ(back->command, c.entry.command);
  EXPECT_EQ(back->info, c.entry.info);
}

// The first byte holds the channel plus 0x20 for note and instrument, 0x40 for volume and 0x80 for
// command and info. With everything present on channel 7 that is 0xE0 + 7 = 0xE7.
INSTANTIATE_TEST_SUITE_P(
    Layout, PackedEntryCases,
    testing::Values(EntryCase{"flag_only", {31, {}, {}, {}, {}, {}}, {0x1F}},
                    EntryCase{"note_and_instrument", {2, 0x40, 1, {}, {}, {}}, {0x22, 0x40, 0x01}},
                    EntryCase{"volume", {0, {}, {}, 64, {}, {}}, {0x40, 64}},
                    EntryCase{"command", {5, {}, {}, {}, 1, 3}, {0x85, 0x01, 0x03}},
                    EntryCase{"everything", {7, 0x5A, 2, 10, 4, 0x12}, {0xE7, 0x5A, 0x02, 10, 0x04, 0x12}}),
    [](const testing::TestParamInfo<EntryCase>& param) { return std::string(param.param.name); });

// 0xE0 announces five more bytes and only four follow.
TEST(PackedEntry, CutShortByTheEndIsRefusedAndLeavesThePlace) {
  const std::vector<uint8_t> packed = {0xE0, 0x40, 0x01, 10, 0x04};   // info byte missing
  size_t at = 0;
  EXPECT_FALSE(s3m::UnpackEntry(packed, at));
  EXPECT_EQ(at, 0u);
}

TEST(SampleParapointer, IsTwentyFourBitsHighByteFirst) {
  std::vector<uint8_t> header(s3m::instrument::kBytes, 0);
  s3m::PutSampleParapointer(header, 0x123456);
  // The top byte has a place of its own; the lower sixteen bits, 0x3456, are stored low byte
  // first.
  EXPECT_EQ(header[s3m::instrument::kDataPointerHigh], 0x12);
  EXPECT_EQ(header[s3m::instrument::kDataPointerLow], 0x56);
  EXPECT_EQ(header[s3m::instrument::kDataPointerLow + 1], 0x34);
  EXPECT_EQ(s3m::SampleParapointer(header), 0x123456u);
}

}  // namespace
