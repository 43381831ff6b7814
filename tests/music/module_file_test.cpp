// The committed module against what the show's loader, sequencer and mixer
// accept, and against the memory the show has without expanded memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "committed_module.h"
#include "s3m_file.h"
#include "song.h"

namespace {

using music_test::CommittedBytes;
using music_test::CommittedModule;

uint32_t Word(size_t at) { return CommittedBytes()[at] | (CommittedBytes()[at + 1] << 8); }

// Bytes a sample takes in the player: its playable part and the guard area behind it.
uint32_t PlacedBytes(const music::Instrument& instrument) {
  return static_cast<uint32_t>(instrument.looped ? instrument.loopEnd : instrument.data.size()) + 1024;
}

TEST(MusicModule, ToolWritesTheCommittedFileByteForByte) {
  EXPECT_TRUE(music::WriteS3m(music::ComposeModule()) == CommittedBytes())
      << "music/kelm_m12.s3m is stale: build the regenerate-data target";
}

TEST(MusicModule, HeaderHoldsWhatTheLoaderTests) {
  const auto& bytes = CommittedBytes();
  const music::Module& module = CommittedModule();
  EXPECT_EQ(bytes[29], 16);
  EXPECT_EQ(Word(40), 0x1320u);
  EXPECT_TRUE(Word(42) == 1 || Word(42) == 2);
  EXPECT_EQ(std::string(bytes.begin() + 44, bytes.begin() + 48), "SCRM");
  // The driver prints the title; printable characters ended by a zero.
  ASSERT_FALSE(module.title.empty());
  EXPECT_LT(module.title.size(), 28u);
  for (char c : module.title) EXPECT_TRUE(c >= 32 && c < 127) << module.title;
  EXPECT_EQ(module.globalVolume, 64);
  EXPECT_GE(module.initialSpeed, 1);
  EXPECT_GE(module.initialTempo, 32);
  // Low bits: the amplification of the player's 8-bit output; bit 7 asks
  // other players for stereo, as ours always plays.
  EXPECT_EQ(module.masterVolume & 0x80, 0x80);
  EXPECT_GE(module.masterVolume & 0x7F, 16);
}

TEST(MusicModule, ChannelsAreEnabledLeftOrRightAndTheRestUnused) {
  const music::Module& module = CommittedModule();
  const int channels = music::ChannelCount(module);
  EXPECT_GE(channels, 8);
  EXPECT_LE(channels, 12);
  int left = 0, right = 0;
  for (int c = 0; c < music::kMaxChannels; ++c) {
    const uint8_t setting = module.channelSettings[static_cast<size_t>(c)];
    if (c >= channels) {
      EXPECT_EQ(setting, 0xFF) << "channel " << c;
    } else if (setting < 8) {
      ++left;
    } else {
      EXPECT_LT(setting, 16) << "channel " << c << " is not a sample channel";
      ++right;
    }
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST(MusicModule, OrderListPlaysEveryEntryUpToItsEnd) {
  const music::Module& module = CommittedModule();
  const auto& orders = module.orders;
  EXPECT_EQ(orders.size() % 2, 0u);
  EXPECT_GE(orders.size(), 26u);
  size_t playable = orders.size();
  while (playable > 0 && orders[playable - 1] == music::kOrderEnd) --playable;
  for (size_t i = 0; i < playable; ++i) {
    // No skip or end marker in the middle: the scenes wait for exact positions.
    EXPECT_LT(orders[i], module.patterns.size()) << "order " << i;
  }
}

TEST(MusicModule, FitsConventionalMemoryBesideThePlayersBuffers) {
  const music::Module& module = CommittedModule();
  EXPECT_LT(CommittedBytes().size(), 300u * 1024);
  uint32_t placed = static_cast<uint32_t>(module.patterns.size()) * music::ChannelCount(module) * 320;
  for (const music::Instrument& instrument : module.instruments) placed += PlacedBytes(instrument);
  EXPECT_LT(placed, 230u * 1024);
}

TEST(MusicModule, SamplesAreUnpackedEightBitAndFitOneSegment) {
  const music::Module& module = CommittedModule();
  ASSERT_FALSE(module.instruments.empty());
  const uint32_t headers = 96 + static_cast<uint32_t>(module.orders.size());
  for (size_t i = 0; i < module.instruments.size(); ++i) {
    const size_t header = Word(headers + 2 * i) * 16;
    const music::Instrument& instrument = module.instruments[i];
    SCOPED_TRACE(instrument.name);
    EXPECT_EQ(CommittedBytes()[header], 1);                    // sampled
    EXPECT_EQ(CommittedBytes()[header + 30], 0);               // not packed
    EXPECT_EQ(CommittedBytes()[header + 31] & 0x06, 0);        // mono, 8-bit
    EXPECT_LE(PlacedBytes(instrument) - 1024, 64511u);
    EXPECT_GT(instrument.c2Speed, 0u);
    EXPECT_LE(instrument.c2Speed, 0xFFFFu);                    // the player reads the low word
    EXPECT_LE(instrument.volume, 64);
    if (instrument.looped) {
      EXPECT_LT(instrument.loopStart, instrument.loopEnd);
      EXPECT_EQ(instrument.loopEnd, instrument.data.size());  // nothing stored behind the loop
    }
  }
}

// A step of more than a few levels where a note starts, where a loop closes or
// where an unlooped sample stops is heard as a click.
TEST(MusicModule, SamplesStartFromSilenceAndLoopWithoutASteps) {
  for (const music::Instrument& instrument : CommittedModule().instruments) {
    SCOPED_TRACE(instrument.name);
    const auto& data = instrument.data;
    ASSERT_GT(data.size(), 64u);
    EXPECT_LE(std::abs(data.front()), 2);
    if (!instrument.looped) {
      EXPECT_LE(std::abs(data.back()), 2);
      continue;
    }
    int largestStep = 0;
    for (size_t i = instrument.loopStart + 1; i < instrument.loopEnd; ++i) {
      largestStep = std::max(largestStep, std::abs(data[i] - data[i - 1]));
    }
    const int seam = std::abs(data[instrument.loopStart] - data[instrument.loopEnd - 1]);
    EXPECT_LE(seam, largestStep);
  }
}

TEST(MusicModule, PatternsHoldOnlyWhatThePlayerPlays) {
  const music::Module& module = CommittedModule();
  const int channels = music::ChannelCount(module);
  for (size_t p = 0; p < module.patterns.size(); ++p) {
    for (int row = 0; row < music::kRowsPerPattern; ++row) {
      for (int c = 0; c < music::kMaxChannels; ++c) {
        const music::Cell& cell = module.patterns[p].rows[static_cast<size_t>(row)][static_cast<size_t>(c)];
        SCOPED_TRACE("pattern " + std::to_string(p) + " row " + std::to_string(row) + " channel " +
                     std::to_string(c));
        if (c >= channels) {
          EXPECT_TRUE(cell.Empty());
          continue;
        }
        if (cell.note < music::kNoteCut) {
          EXPECT_LE(cell.note & 0x0F, 11);
        }
        EXPECT_LE(cell.instrument, module.instruments.size());
        EXPECT_TRUE(cell.volume <= 64 || cell.volume == music::kNoVolume);
        if (cell.command == 0) continue;
        // A to V; W to Z are no command to the player.
        EXPECT_LE(cell.command, 'V' - 64);
        const int hi = cell.info >> 4, lo = cell.info & 15;
        const char letter = static_cast<char>('A' - 1 + cell.command);
        if (letter == 'A') {
          EXPECT_GE(cell.info, 1);
        }
        if (letter == 'T') {
          EXPECT_GE(cell.info, 32);
        }
        // A cut or delay of 0 ticks, or a retrigger every 0 ticks, is left open by the player.
        if (letter == 'S' && (hi == 0xC || hi == 0xD)) {
          EXPECT_GE(lo, 1);
        }
        if (letter == 'Q' && cell.info != 0) {
          EXPECT_GE(lo, 1);
        }
        EXPECT_NE(letter, 'B') << "a position jump would skip positions the scenes wait for";
      }
    }
  }
}

}  // namespace
