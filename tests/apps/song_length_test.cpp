// The song's length as the tools step it: to its end, to where it comes back
// to a position it has played (and which order that is), or to the limit.
#include <gtest/gtest.h>

#include <vector>

#include "apps/song_length.h"
#include "support/machine_harness.h"
#include "support/s3m_builder.h"

namespace {

constexpr uint16_t kRate = 45454;
constexpr double kTick = 757.0 / kRate;   // tempo 150 at 45454 Hz: 757 frames a tick
constexpr int kSpeed = 3;

// `patterns` empty patterns of 64 rows at speed 3, tempo 150, played in `orders`.
s3m_test::Module Song(int patterns, std::vector<uint8_t> orders) {
  s3m_test::Module m;
  m.initialSpeed = kSpeed;
  m.initialTempo = 150;
  m.patterns.resize(size_t(patterns));
  m.orders = std::move(orders);
  return m;
}

apps::SongLength Measure(const s3m_test::Module& m, double limit = apps::kLongestSongSeconds) {
  apps::SongLength length;
  const loader_test::Loaded loaded =
      loader_test::LoadFile(s3m_test::Build(m), {}, [&] { length = apps::MeasureSongLength(kRate, limit); });
  EXPECT_TRUE(loaded.ok) << loaded.error;
  return length;
}

TEST(SongLength, ASongThatEndsLastsItsRows) {
  const apps::SongLength length = Measure(Song(2, {0, 1}));
  EXPECT_EQ(length.end, apps::SongLength::End::Ends);
  EXPECT_NEAR(length.seconds, 128 * kSpeed * kTick, 1e-9);
}

TEST(SongLength, ASongThatJumpsBackComesBackToTheOrderItJumpsTo) {
  s3m_test::Module m = Song(2, {0, 1});
  m.patterns[1].Put(10, s3m_test::Entry{0}.WithCommand('B', 1));   // order 1 again, from row 0
  const apps::SongLength length = Measure(m);
  EXPECT_EQ(length.end, apps::SongLength::End::ComesBack);
  EXPECT_EQ(length.order, 1);
  EXPECT_NEAR(length.seconds, (64 + 11) * kSpeed * kTick, 1e-9);
}

// A break on row 0 of the last order ends the song there, after the row.
TEST(SongLength, ASongOfOneRowEndsAfterIt) {
  s3m_test::Module m = Song(1, {0});
  m.patterns[0].Put(0, s3m_test::Entry{0}.WithCommand('C', 0));
  const apps::SongLength length = Measure(m);
  EXPECT_EQ(length.end, apps::SongLength::End::Ends);
  EXPECT_NEAR(length.seconds, kSpeed * kTick, 1e-9);
}

// A break back to its own row is a song of one row that comes back at once.
TEST(SongLength, ARowThatJumpsToItselfComesBackAfterIt) {
  s3m_test::Module m = Song(2, {0, 1});
  m.patterns[1].Put(0, s3m_test::Entry{0}.WithCommand('B', 1));
  const apps::SongLength length = Measure(m);
  EXPECT_EQ(length.end, apps::SongLength::End::ComesBack);
  EXPECT_EQ(length.order, 1);
  EXPECT_NEAR(length.seconds, (64 + 1) * kSpeed * kTick, 1e-9);
}

TEST(SongLength, ASongLongerThanTheLimitIsSaidToBeSo) {
  const apps::SongLength length = Measure(Song(2, {0, 1}), 1.0);
  EXPECT_EQ(length.end, apps::SongLength::End::Neither);
  EXPECT_NEAR(length.seconds, 1.0, kTick);
}

}  // namespace
