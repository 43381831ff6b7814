// Sample data: the playable part, the guard area behind it, the loop rules,
// the length limit and the files whose samples cannot be read.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/internal/instrument.h"
#include "player/internal/module.h"
#include "player/player.h"
#include "support/machine_harness.h"
#include "support/s3m_builder.h"

namespace {

using loader_test::LoadFile;
using s3m_test::Looped;
using s3m_test::Ramp;
using s3m_test::Sampled;

// Instrument numbers count from 1, so the first one given here is what the tests read as
// instrument 1. The one pattern only makes the song complete.
s3m_test::Module WithInstruments(std::vector<s3m_test::Instrument> instruments) {
  s3m_test::Module m;
  m.instruments = std::move(instruments);
  m.patterns.push_back(s3m_test::BusyPattern(4));
  return m;
}


// Looks at the 1024 bytes behind the playable part. A looped sample is playable up to its loop
// end, an unlooped one to its full length. Format 1 holds signed samples, whose silence is 0x00;
// format 2 holds unsigned ones, with silence at 0x80.
TEST(SampleData, GuardAreaRepeatsTheLoopOrHoldsSilence) {
  const std::vector<uint8_t> data = Ramp(300, 1);
  struct Case {
    const char* what;
    s3m_test::Instrument instrument;
    uint16_t sampleFormat;
    uint32_t playable;
  } cases[] = {
      {"looped", Looped(data, 100, 250), 2, 250},
      {"a one-byte loop", Looped(data, 249, 250), 1, 250},
      {"unlooped unsigned", Sampled(data), 2, 300},
      {"unlooped signed", Sampled(data), 1, 300},
  };
  // Each case runs with and without EMS, since the guard area must come out the same wherever the
  // sample data ends up.
  for (const auto& machine : {loader_test::Machine{}, loader_test::WithoutEms()}) {
    for (const Case& c : cases) {
      s3m_test::Module m = WithInstruments({c.instrument});
      m.sampleFormat = c.sampleFormat;
      std::vector<uint8_t> got;
      const auto loaded = LoadFile(s3m_test::Build(m), machine,
                                   [&] { got = loader_test::SampleBytes(1, c.playable + 1024); });
      ASSERT_TRUE(loaded.ok) << c.what << " " << loaded.error;
      EXPECT_TRUE(std::equal(data.begin(), data.begin() + c.playable, got.begin())) << c.what;
      for (uint32_t k = 0; k < 1024; ++k) {
        uint8_t expected = c.sampleFormat == 1 ? 0x00 : 0x80;
        if (c.instrument.looped) {
          const uint32_t loop = c.instrument.loopEnd - c.instrument.loopBegin;
          // The guard goes on where the loop would wrap. For the loop 100 to 250 the length is
          // 150, so guard byte 0 is data[100] and byte 150 is data[100] again; the one-byte loop
          // gives data[249] 1024 times.
          expected = data[c.instrument.loopBegin + k % loop];
        }
        ASSERT_EQ(got[c.playable + k], expected) << c.what << " guard byte " << k;
      }
    }
  }
}

// The end is first limited to the length, then a loop is kept only if its begin lies before that
// end. So 100 to 900 in 400 bytes becomes 100 to 400, while 500 to 900 becomes 500 to 400 and is
// dropped.
TEST(SampleData, LoopsThatCannotPlayAreMadeSafe) {
  const std::vector<uint8_t> data = Ramp(400, 3);
  struct Case {
    const char* what;
    s3m_test::Instrument instrument;
    bool looped;
    uint32_t loopEnd;
  } cases[] = {
      {"loop end past the length ends at the length", Looped(data, 100, 900), true, 400},
      {"loop end at its begin plays without loop", Looped(data, 100, 100), false, 100},
      {"loop end before its begin plays without loop", Looped(data, 300, 200), false, 200},
      {"loop begin past the length plays without loop", Looped(data, 500, 900), false, 400},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> got;
    bool looped = true;
    uint32_t loopEnd = 0;
    // A second sample behind the first shows the file was read on correctly.
    const std::vector<uint8_t> next = Ramp(50, 99);
    const auto loaded = LoadFile(s3m_test::Build(WithInstruments({c.instrument, Sampled(next)})), {}, [&] {
      looped = player::InstrumentLooped(1);
      loopEnd = player::InstrumentLoopEnd(1);
      got = loader_test::SampleBytes(1, 400 + 1024);
      EXPECT_EQ(loader_test::SampleBytes(2, 50), next) << c.what;
    });
    ASSERT_TRUE(loaded.ok) << c.what << " " << loaded.error;
    EXPECT_EQ(looped, c.looped) << c.what;
    EXPECT_EQ(loopEnd, c.loopEnd) << c.what;
    // A dropped loop leaves its end value behind (100 or 200 here), but that no longer limits
    // playing: the whole 400 bytes must be there.
    const uint32_t playable = looped ? loopEnd : 400;
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + playable, got.begin())) << c.what;
    if (!looped) {
      // Byte 400 is the first guard byte. It must hold silence, not a repeat of the loop that was
      // dropped.
      EXPECT_EQ(got[400], 0x80) << c.what;
    }
  }
}

// Of the first sample's 5000 bytes only the 1000 up to its loop end are needed. The second
// compares equal only if the loader still finds its start beyond the 4000 unused bytes.
TEST(SampleData, DataBehindTheLoopEndIsSkipped) {
  const std::vector<uint8_t> first = Ramp(5000, 7), second = Ramp(777, 55);
  const auto loaded = LoadFile(s3m_test::Build(WithInstruments({Looped(first, 0, 1000), Sampled(second)})), {},
                               [&] {
                                 EXPECT_EQ(loader_test::SampleBytes(1, 1000),
                                           std::vector<uint8_t>(first.begin(), first.begin() + 1000));
                                 EXPECT_EQ(loader_test::SampleBytes(2, 777), second);
                               });
  EXPECT_TRUE(loaded.ok) << loaded.error;
}

// The limit applies to the playable part, not to the stored length: 64512 bytes load when the loop
// ends at 64511. With the 1024 guard bytes, 64511 makes 65535 and 64512 makes 65536, one more than
// 16 bits can count.
TEST(SampleData, LengthLimitAndPackingDecideTheLoad) {
  const std::vector<uint8_t> big(64512, 0x11);
  struct Case {
    const char* what;
    s3m_test::Instrument instrument;
    int16_t code;
  } cases[] = {
      {"64511 bytes", Sampled(std::vector<uint8_t>(64511, 0x22)), player::kNoError},
      {"64512 bytes without loop", Sampled(big), player::kSampleTooLong},
      {"64512 bytes, loop end 64511", Looped(big, 0, 64511), player::kNoError},
      {"64512 bytes, loop end 64512", Looped(big, 0, 64512), player::kSampleTooLong},
      {"packed", [] {
         auto i = Sampled(Ramp(10));
         i.packing = 1;
         return i;
       }(), player::kPackedSample},
  };
  for (const auto& machine : {loader_test::Machine{}, loader_test::WithoutEms()}) {
    for (const Case& c : cases) {
      // A good sample comes first, so a refusal happens with one instrument already loaded, and
      // Clean() has to hold then too.
      const auto loaded = LoadFile(s3m_test::Build(WithInstruments({Sampled(Ramp(10)), c.instrument})), machine);
      EXPECT_EQ(loaded.error, c.code) << c.what;
      EXPECT_EQ(loaded.ok, c.code == player::kNoError) << c.what;
      EXPECT_TRUE(loaded.Clean()) << c.what;
    }
  }
}

TEST(SampleData, ASampleCutShortByTheFileEndIsCorrupt) {
  s3m_test::Module m = WithInstruments({Sampled(Ramp(3000)), Sampled(Ramp(1000))});
  std::vector<uint8_t> file = s3m_test::Build(m);
  file.erase(file.end() - 10, file.end());
  // Adding the 10 erased bytes gives the uncut size; the last 1000 bytes of that were the second
  // sample. The number expected on the console is therefore where the sample should have ended,
  // not where the cut file ends.
  const size_t secondSampleAt = file.size() + 10 - 1000;
  for (const auto& machine : {loader_test::Machine{}, loader_test::WithoutEms()}) {
    const auto loaded = LoadFile(file, machine);
    EXPECT_EQ(loaded.error, player::kFileCorrupt);
    EXPECT_EQ(loaded.console, " Geeee ... (" + std::to_string(secondSampleAt + 1000) + ")");
    EXPECT_TRUE(loaded.Clean());
  }
}

// Three ways to have no data: another type, type 0, and a sampled instrument marked as lacking it.
// Each must give segment 0, and the sample after them must still load.
TEST(SampleData, InstrumentsWithoutSampleDataHaveNoPlace) {
  s3m_test::Instrument adlib;
  adlib.type = 2;
  adlib.data = Ramp(12);   // the writer puts no data for it
  s3m_test::Instrument empty;
  empty.type = 0;
  s3m_test::Instrument noData = Sampled(Ramp(100));
  noData.noSampleData = true;
  const auto loaded =
      LoadFile(s3m_test::Build(WithInstruments({adlib, empty, noData, Sampled(Ramp(20))})), {}, [] {
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(player::InstrumentSampleSegment(n), 0) << n;
        EXPECT_NE(player::InstrumentSampleSegment(4), 0);
        EXPECT_EQ(player::InstrumentType(1), 2);
      });
  EXPECT_TRUE(loaded.ok) << loaded.error;
  EXPECT_TRUE(loaded.Clean());
}

}  // namespace
