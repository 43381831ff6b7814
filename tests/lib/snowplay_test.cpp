// libsnowplay through its C calls, as a program that links it uses them.
#include <gtest/gtest.h>
#include <snowplay.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/machine_harness.h"
#include "support/s3m_builder.h"
#include "support/scratch_dir.h"

namespace {

// A context that is destroyed with the test, whatever it asserts.
struct Context {
  snowplay_context* ctx = nullptr;
  ~Context() { snowplay_destroy(ctx); }
  operator snowplay_context*() const { return ctx; }
};

// Four channels over two patterns at speed 3: 128 rows of 3 ticks, each tick
// 909 frames at 45454 Hz (the sequencer ends the song on the last row's first
// tick, two ticks short of that).
s3m_test::Module TwoPatterns() {
  s3m_test::Module m;
  m.title = "two patterns";
  m.initialSpeed = 3;
  m.orders = {0, 1};
  for (int i = 0; i < 2; ++i) {
    s3m_test::Instrument sample = s3m_test::Looped(s3m_test::Ramp(4000, uint8_t(60 * i)), 1000, 4000);
    sample.name = i == 0 ? "ramp one" : "ramp two";
    m.instruments.push_back(sample);
  }
  m.patterns.resize(2);
  for (int row = 0; row < 64; row += 8) {
    for (uint8_t c = 0; c < 4; ++c) {
      m.patterns[0].rows[row].push_back(s3m_test::Entry{c, 0x40 + c + row / 8, 1 + c % 2, 48});
      m.patterns[1].rows[row].push_back(s3m_test::Entry{c, 0x50 + c, 2 - c % 2, 32});
    }
  }
  return m;
}

constexpr double kSongSeconds = (128 * 3 - 2) * 909 / 45454.0;
// Played `times` times over (the card's bytes then go on for a few blocks of
// 650 frames, to the first of silence).
constexpr double SecondsPlayed(int times) { return ((128 * 3) * times - 2) * 909 / 45454.0; }
constexpr double kTailSeconds = 5 * 650 / 45454.0;

class Snowplay : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_.Put("TWO.S3M", s3m_test::Build(TwoPatterns()));
    path_ = (drive_.path() / "TWO.S3M").string();
  }
  int Open(Context& c, const snowplay_settings* settings = nullptr) {
    return snowplay_open_file(&c.ctx, path_.c_str(), settings);
  }
  // Every card byte to the end.
  static std::vector<uint8_t> CardBytes(snowplay_context* ctx, size_t chunk = 4096) {
    std::vector<uint8_t> all, buffer(chunk);
    long got;
    while ((got = snowplay_read_card_bytes(ctx, buffer.data(), buffer.size())) > 0) all.insert(all.end(), buffer.begin(), buffer.begin() + got);
    EXPECT_EQ(got, 0);
    return all;
  }
  loader_test::Drive drive_;
  std::string path_;
};

TEST_F(Snowplay, OpensFromAFileOrFromMemoryAndTellsWhatTheModuleHolds) {
  std::ifstream in(path_, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  const support::ScratchDir scratch{"snowplay_tmp"};
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string saved = tmpdir != nullptr ? tmpdir : "";
  setenv("TMPDIR", scratch.path().c_str(), 1);
  for (const bool fromMemory : {false, true}) {
    SCOPED_TRACE(fromMemory ? "memory" : "file");
    Context c;
    ASSERT_EQ(fromMemory ? snowplay_open_memory(&c.ctx, bytes.data(), bytes.size(), nullptr) : Open(c), SNOWPLAY_OK)
        << snowplay_error_message(c);
    // The module given in memory went through a scratch file, gone once it loaded.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
    snowplay_info info;
    ASSERT_EQ(snowplay_get_info(c, &info), SNOWPLAY_OK);
    EXPECT_STREQ(info.title, "two patterns");
    EXPECT_STREQ(info.tracker, "Scream Tracker 3.20");
    EXPECT_EQ(info.tracker_word, 0x1320u);
    EXPECT_EQ(info.channels, 4);
    EXPECT_EQ(info.orders, 2);
    EXPECT_EQ(info.patterns, 2);
    EXPECT_EQ(info.instruments, 2);
    EXPECT_EQ(info.initial_speed, 3);
    EXPECT_NEAR(info.seconds, kSongSeconds, 0.001);
    snowplay_instrument instrument;
    ASSERT_EQ(snowplay_get_instrument(c, 2, &instrument), SNOWPLAY_OK);
    EXPECT_STREQ(instrument.name, "ramp two");
    EXPECT_TRUE(instrument.sampled && instrument.looped);
    EXPECT_EQ(instrument.length, 4000u);
    EXPECT_EQ(snowplay_get_instrument(c, 3, &instrument), SNOWPLAY_ERROR_ARGUMENT);
    int pattern = -1;
    ASSERT_EQ(snowplay_get_order(c, 1, &pattern), SNOWPLAY_OK);
    EXPECT_EQ(pattern, 1);
    snowplay_cell cell;
    ASSERT_EQ(snowplay_get_cell(c, 0, 8, 2, &cell), SNOWPLAY_OK);
    EXPECT_EQ(cell.note, 4 * 12 + 3);
    EXPECT_EQ(cell.instrument, 1);
    EXPECT_EQ(cell.volume, 48);
    ASSERT_EQ(snowplay_get_cell(c, 0, 9, 2, &cell), SNOWPLAY_OK);
    EXPECT_EQ(cell.note, SNOWPLAY_NO_NOTE);
  }
  if (tmpdir != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

// What the loader refuses comes back as its own code and the intro's message,
// from a file or from memory; the context says so and plays nothing.
TEST_F(Snowplay, ARefusalReturnsTheLoadersCodeAndMessage) {
  const std::vector<uint8_t> whole = s3m_test::Build(TwoPatterns());
  const std::vector<uint8_t> cut(whole.begin(), whole.end() - 3000);   // into the samples
  const std::vector<uint8_t> garbage(2000, 0x5A);
  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;   // null: a file that is not there
    int status;
  } cases[] = {
      {"not a module", &garbage, SNOWPLAY_ERROR_WRONG_FORMAT},
      {"cut short", &cut, SNOWPLAY_ERROR_FILE_CORRUPT},
      {"missing", nullptr, SNOWPLAY_ERROR_CANNOT_OPEN},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Context c;
    const int status = k.bytes != nullptr ? snowplay_open_memory(&c.ctx, k.bytes->data(), k.bytes->size(), nullptr)
                                          : snowplay_open_file(&c.ctx, (drive_.path() / "NONE.S3M").c_str(), nullptr);
    EXPECT_EQ(status, k.status);
    ASSERT_NE(c.ctx, nullptr);
    EXPECT_EQ(snowplay_error_status(c), k.status);
    EXPECT_NE(std::string(snowplay_error_message(c)), "");
    EXPECT_NE(snowplay_error_message(c)[0], ' ');   // the intro's framing spaces are gone
    uint8_t byte[2];
    EXPECT_EQ(snowplay_read_card_bytes(c, byte, 2), SNOWPLAY_ERROR_NOT_PLAYING);
    snowplay_info info;
    EXPECT_EQ(snowplay_get_info(c, &info), SNOWPLAY_ERROR_NOT_PLAYING);
  }
  Context missing;
  snowplay_open_file(&missing.ctx, (drive_.path() / "NONE.S3M").c_str(), nullptr);
  EXPECT_STREQ(snowplay_error_message(missing), "File does not exist.");
  // A refused module leaves the machine free for the next.
  Context next;
  EXPECT_EQ(Open(next), SNOWPLAY_OK);
}

TEST_F(Snowplay, ASecondModuleIsRefusedWhileTheFirstIsOpen) {
  Context first;
  ASSERT_EQ(Open(first), SNOWPLAY_OK);
  {
    Context second;
    EXPECT_EQ(Open(second), SNOWPLAY_ERROR_BUSY);
    EXPECT_NE(std::string(snowplay_error_message(second)).find("one at a time"), std::string::npos);
    uint8_t byte[2];
    EXPECT_EQ(snowplay_read_card_bytes(second, byte, 2), SNOWPLAY_ERROR_NOT_PLAYING);
  }
  // The first plays on untouched by the refusal; once it is gone the next opens.
  uint8_t bytes[1000];
  EXPECT_EQ(snowplay_read_card_bytes(first, bytes, sizeof bytes), 1000);
  snowplay_destroy(first.ctx);
  first.ctx = nullptr;
  Context third;
  EXPECT_EQ(Open(third), SNOWPLAY_OK);
}

// The library's card bytes are s3m-render's, byte for byte, on a real module.
TEST(SnowplayCard, GivesTheBytesS3mRenderWrites) {
  const std::string module = INTRO_FIXTURES_DIR "/mentalgroove.s3m";
  loader_test::Drive out;
  const std::string wav = (out.path() / "out.wav").string();
  ASSERT_EQ(std::system(("\"" S3M_RENDER_PROGRAM "\" \"" + module + "\" \"" + wav + "\"").c_str()), 0);
  std::ifstream in(wav, std::ios::binary);
  std::vector<uint8_t> rendered{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(rendered.size(), 44u);
  rendered.erase(rendered.begin(), rendered.begin() + 44);
  Context c;
  ASSERT_EQ(snowplay_open_file(&c.ctx, module.c_str(), nullptr), SNOWPLAY_OK);
  int rate = 0, channels = 0;
  ASSERT_EQ(snowplay_get_card_format(c, &rate, &channels), SNOWPLAY_OK);
  EXPECT_EQ(rate, 45454);
  EXPECT_EQ(channels, 2);
  std::vector<uint8_t> all, buffer(7777);   // an odd size: whole frames come back
  long got;
  while ((got = snowplay_read_card_bytes(c, buffer.data(), buffer.size())) > 0) {
    EXPECT_EQ(got % 2, 0);
    all.insert(all.end(), buffer.begin(), buffer.begin() + got);
  }
  EXPECT_EQ(got, 0);
  EXPECT_EQ(all.size(), rendered.size());
  EXPECT_TRUE(all == rendered);
}

// At the card's rate the frames are the card's bytes, scaled; stereo to mono
// is the mean of the two.
TEST_F(Snowplay, RendersTheCardsBytesAsSixteenBitOrFloatStereoOrMono) {
  std::vector<uint8_t> card;
  {
    Context c;
    ASSERT_EQ(Open(c), SNOWPLAY_OK);
    card = CardBytes(c);
  }
  ASSERT_GT(card.size(), size_t(2 * 45454 * kSongSeconds));
  for (const int channels : {1, 2}) {
    for (const int format : {SNOWPLAY_SAMPLE_S16, SNOWPLAY_SAMPLE_FLOAT}) {
      SCOPED_TRACE(testing::Message() << channels << " channels, format " << format);
      Context c;
      ASSERT_EQ(Open(c), SNOWPLAY_OK);
      ASSERT_EQ(snowplay_set_output(c, 0, channels, format), SNOWPLAY_OK);
      std::vector<float> frames;
      std::vector<int16_t> s16(3 * 1000);
      std::vector<float> f32(3 * 1000);
      long got;
      while ((got = snowplay_render(c, format == SNOWPLAY_SAMPLE_S16 ? static_cast<void*>(s16.data()) : f32.data(), 1000)) > 0) {
        for (long i = 0; i < got * channels; ++i) frames.push_back(format == SNOWPLAY_SAMPLE_S16 ? s16[size_t(i)] / 32768.0f : f32[size_t(i)]);
      }
      ASSERT_EQ(got, 0);
      ASSERT_EQ(frames.size(), card.size() / 2 * size_t(channels));
      size_t wrong = 0;
      for (size_t f = 0; f < card.size() / 2; ++f) {
        const float left = (card[2 * f] - 128) / 128.0f, right = (card[2 * f + 1] - 128) / 128.0f;
        if (channels == 2) {
          wrong += frames[2 * f] != left || frames[2 * f + 1] != right;
        } else {
          wrong += frames[f] != (left + right) / 2;
        }
      }
      EXPECT_EQ(wrong, 0u);
    }
  }
}

// Another rate goes through the resampler: as many frames as the time takes,
// the same whatever the caller's buffer, and the music still in them.
TEST_F(Snowplay, ResamplesToTheRateAsked) {
  for (const int rate : {8000, 96000}) {
    SCOPED_TRACE(rate);
    std::vector<std::vector<float>> renders;
    for (const size_t buffer : {size_t(4096), size_t(1), size_t(37)}) {
      Context c;
      ASSERT_EQ(Open(c), SNOWPLAY_OK);
      ASSERT_EQ(snowplay_set_output(c, rate, 2, SNOWPLAY_SAMPLE_FLOAT), SNOWPLAY_OK);
      std::vector<float> all, frames(2 * buffer);
      long got;
      while ((got = snowplay_render(c, frames.data(), buffer)) > 0) {
        ASSERT_LE(size_t(got), buffer);
        all.insert(all.end(), frames.begin(), frames.begin() + 2 * got);
      }
      ASSERT_EQ(got, 0);
      renders.push_back(all);
      if (buffer != 4096) continue;
      uint8_t cardBytes[2];
      EXPECT_EQ(snowplay_render(c, frames.data(), 1), 0);   // and 0 it stays
      EXPECT_EQ(snowplay_read_card_bytes(c, cardBytes, 2), 0);
    }
    const double seconds = double(renders[0].size() / 2) / rate;
    EXPECT_GT(seconds, kSongSeconds);
    EXPECT_LT(seconds, kSongSeconds + 0.2);   // the song, then the ring's last blocks
    double energy = 0;
    for (float v : renders[0]) energy += double(v) * v;
    EXPECT_GT(energy / double(renders[0].size()), 1e-3);
    EXPECT_TRUE(renders[1] == renders[0]);
    EXPECT_TRUE(renders[2] == renders[0]);
  }
}

TEST_F(Snowplay, TellsThePositionAndGoesToAnOrder) {
  Context c;
  ASSERT_EQ(Open(c), SNOWPLAY_OK);
  std::vector<uint8_t> bytes(2 * 45454);
  ASSERT_EQ(snowplay_read_card_bytes(c, bytes.data(), bytes.size()), long(bytes.size()));
  snowplay_position p;
  ASSERT_EQ(snowplay_get_position(c, &p), SNOWPLAY_OK);
  EXPECT_EQ(p.order, 0);
  EXPECT_EQ(p.pattern, 0);
  EXPECT_EQ(p.speed, 3);
  EXPECT_EQ(p.tempo, 125);
  // A second in, the ring's blocks (a third of a second) ahead of it.
  EXPECT_GE(p.row, 45454 / (3 * 909));
  EXPECT_LE(p.row, 45454 * 4 / 3 / (3 * 909));
  EXPECT_DOUBLE_EQ(p.seconds, 1.0);
  EXPECT_FALSE(p.ended);
  ASSERT_EQ(snowplay_set_order(c, 1), SNOWPLAY_OK);
  ASSERT_EQ(snowplay_read_card_bytes(c, bytes.data(), 2000), 2000);
  ASSERT_EQ(snowplay_get_position(c, &p), SNOWPLAY_OK);
  EXPECT_EQ(p.order, 1);
  EXPECT_EQ(p.pattern, 1);
  EXPECT_LT(p.row, 4);
  EXPECT_EQ(snowplay_set_order(c, 2), SNOWPLAY_ERROR_ARGUMENT);
  // From order 1 the song has half of itself left.
  const std::vector<uint8_t> rest = CardBytes(c);
  EXPECT_NEAR(double(rest.size()) / 2 / 45454, kSongSeconds / 2, 0.4);
  ASSERT_EQ(snowplay_get_position(c, &p), SNOWPLAY_OK);
  EXPECT_TRUE(p.ended);
}

TEST_F(Snowplay, PlaysOnceNTimesOrForEver) {
  const auto secondsPlayed = [&](int repeats, double atMost) {
    snowplay_settings settings{};
    settings.repeat_count = repeats;
    Context c;
    EXPECT_EQ(Open(c, &settings), SNOWPLAY_OK);
    std::vector<uint8_t> bytes(2 * 4096);
    size_t total = 0;
    long got;
    while (total < size_t(atMost * 2 * 45454) && (got = snowplay_read_card_bytes(c, bytes.data(), bytes.size())) > 0) total += size_t(got);
    return double(total) / 2 / 45454;
  };
  for (const int repeats : {0, 2}) {
    SCOPED_TRACE(repeats);
    const double played = secondsPlayed(repeats, 100);
    EXPECT_GT(played, SecondsPlayed(repeats + 1));
    EXPECT_LT(played, SecondsPlayed(repeats + 1) + kTailSeconds);
  }
  EXPECT_GE(secondsPlayed(-1, 5 * kSongSeconds), 5 * kSongSeconds);
  // Changed while it plays: from now on, one more time.
  Context c;
  ASSERT_EQ(Open(c), SNOWPLAY_OK);
  ASSERT_EQ(snowplay_set_repeat_count(c, 1), SNOWPLAY_OK);
  const double played = double(CardBytes(c).size()) / 2 / 45454;
  EXPECT_GT(played, SecondsPlayed(2));
  EXPECT_LT(played, SecondsPlayed(2) + kTailSeconds);
  EXPECT_EQ(snowplay_set_repeat_count(c, -2), SNOWPLAY_ERROR_ARGUMENT);
}

TEST_F(Snowplay, ShowsEachChannelAndMutesOrSolosOne) {
  Context c;
  ASSERT_EQ(Open(c), SNOWPLAY_OK);
  std::vector<uint8_t> bytes(2 * 4000);
  ASSERT_GT(snowplay_read_card_bytes(c, bytes.data(), bytes.size()), 0);
  snowplay_channel channel;
  ASSERT_EQ(snowplay_get_channel(c, 1, &channel), SNOWPLAY_OK);
  EXPECT_TRUE(channel.played && channel.right && channel.active);
  EXPECT_EQ(channel.note, 4 * 12 + 1);
  EXPECT_EQ(channel.instrument, 2);
  EXPECT_EQ(channel.volume, 48);
  EXPECT_GT(channel.peak, 0);
  EXPECT_FALSE(channel.muted);
  ASSERT_EQ(snowplay_solo_channel(c, 2), SNOWPLAY_OK);
  ASSERT_GT(snowplay_read_card_bytes(c, bytes.data(), bytes.size()), 0);
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(snowplay_get_channel(c, n, &channel), SNOWPLAY_OK);
    EXPECT_EQ(channel.muted, n != 2);
    EXPECT_EQ(channel.peak > 0, n == 2);
  }
  ASSERT_EQ(snowplay_solo_channel(c, -1), SNOWPLAY_OK);
  ASSERT_EQ(snowplay_set_channel_mute(c, 0, 1), SNOWPLAY_OK);
  ASSERT_GT(snowplay_read_card_bytes(c, bytes.data(), bytes.size()), 0);
  ASSERT_EQ(snowplay_get_channel(c, 0, &channel), SNOWPLAY_OK);
  EXPECT_TRUE(channel.muted);
  ASSERT_EQ(snowplay_get_channel(c, 3, &channel), SNOWPLAY_OK);
  EXPECT_FALSE(channel.muted);
  EXPECT_EQ(snowplay_get_channel(c, 4, &channel), SNOWPLAY_ERROR_ARGUMENT);
  EXPECT_EQ(snowplay_solo_channel(c, 4), SNOWPLAY_ERROR_ARGUMENT);
  // All muted, the card plays silence once the ring's blocks mixed before are out.
  for (int n = 0; n < 4; ++n) snowplay_set_channel_mute(c, n, 1);
  std::vector<uint8_t> quiet = CardBytes(c);
  ASSERT_GT(quiet.size(), 80000u);
  for (size_t i = 40000; i < quiet.size(); ++i) ASSERT_EQ(quiet[i], quiet[40000]) << i;
}

TEST(SnowplayVersion, IsANumberAndAString) {
  EXPECT_EQ(snowplay_version(), uint32_t(SNOWPLAY_VERSION));
  EXPECT_EQ(snowplay_version() >> 16, uint32_t(SNOWPLAY_VERSION_MAJOR));
  EXPECT_EQ(std::string(snowplay_version_string()),
            std::to_string(SNOWPLAY_VERSION_MAJOR) + "." + std::to_string(SNOWPLAY_VERSION_MINOR) + "." +
                std::to_string(SNOWPLAY_VERSION_PATCH));
}

// Every call checks what it is given and says what was wrong.
TEST_F(Snowplay, EveryCallReturnsAStatusAndTheContextItsMessage) {
  EXPECT_EQ(snowplay_open_file(nullptr, path_.c_str(), nullptr), SNOWPLAY_ERROR_ARGUMENT);
  {
    Context noName;
    EXPECT_EQ(snowplay_open_file(&noName.ctx, nullptr, nullptr), SNOWPLAY_ERROR_ARGUMENT);
    snowplay_settings settings{};
    settings.card_rate = 100;
    Context badRate;
    EXPECT_EQ(Open(badRate, &settings), SNOWPLAY_ERROR_ARGUMENT);
  }
  Context c;
  ASSERT_EQ(Open(c), SNOWPLAY_OK);
  EXPECT_STREQ(snowplay_error_message(c), "");
  EXPECT_EQ(snowplay_set_output(c, 2000, 2, SNOWPLAY_SAMPLE_S16), SNOWPLAY_ERROR_ARGUMENT);
  EXPECT_EQ(snowplay_error_status(c), SNOWPLAY_ERROR_ARGUMENT);
  EXPECT_NE(std::string(snowplay_error_message(c)).find("rate"), std::string::npos);
  EXPECT_EQ(snowplay_set_output(c, 48000, 3, SNOWPLAY_SAMPLE_S16), SNOWPLAY_ERROR_ARGUMENT);
  EXPECT_EQ(snowplay_set_output(c, 48000, 2, 7), SNOWPLAY_ERROR_ARGUMENT);
  EXPECT_EQ(snowplay_render(c, nullptr, 10), SNOWPLAY_ERROR_ARGUMENT);
  uint8_t byte = 0;
  EXPECT_EQ(snowplay_read_card_bytes(c, &byte, 1), SNOWPLAY_ERROR_ARGUMENT);   // less than a stereo frame
  EXPECT_EQ(snowplay_get_position(c, nullptr), SNOWPLAY_ERROR_ARGUMENT);
  EXPECT_EQ(snowplay_get_info(nullptr, nullptr), SNOWPLAY_ERROR_ARGUMENT);
  // A success clears the last failure.
  snowplay_position p;
  EXPECT_EQ(snowplay_get_position(c, &p), SNOWPLAY_OK);
  EXPECT_EQ(snowplay_error_status(c), SNOWPLAY_OK);
  EXPECT_STREQ(snowplay_error_message(c), "");
  EXPECT_STRNE(snowplay_status_message(SNOWPLAY_ERROR_BUSY), "");
  snowplay_destroy(nullptr);
}

}  // namespace
