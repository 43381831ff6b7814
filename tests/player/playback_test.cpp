// Playback through the ring on the virtual PC: the start, the blocks, the
// song's end, the errors of the control operations, and the exit procedure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "blaster/sound_setup.h"
#include "ems/ems.h"
#include "pc/clock.h"
#include "pc/cpu.h"
#include "pc/emulated_ems.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "player/internal/control.h"
#include "player/internal/loader.h"
#include "player/internal/mix_tables.h"
#include "player/internal/module.h"
#include "player/internal/output_buffers.h"
#include "player/internal/output_ring.h"
#include "player/internal/placement.h"
#include "player/internal/render.h"
#include "player/internal/ring_geometry.h"
#include "player/internal/sequencer.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "support/machine_harness.h"
#include "support/s3m_builder.h"

namespace {

constexpr uint8_t kSilence = 127;   // the output byte of a sum with nothing in it

// The output byte of one channel at `volume` playing the top sample byte.
uint8_t TopAt(int volume) { return player::OutputTable[player::kSilentSum + player::VolumeEntry(volume, 255, false)]; }

// A looped sample of top bytes (one level, so that only the volume shows),
// started on channel 0 (left) at C-5, volume 64 (63 once set), on row 0.
s3m_test::Module ToneModule(uint8_t speed = 6, uint8_t tempo = 125) {
  s3m_test::Module m;
  m.instruments.push_back(s3m_test::Looped(std::vector<uint8_t>(32, 255), 0, 32));
  s3m_test::Pattern p;
  p.rows[0].push_back(s3m_test::Entry{0, 0x50, 1, 64});
  m.patterns.push_back(p);
  m.initialSpeed = speed;
  m.initialTempo = tempo;
  return m;
}

// Loads TEST.S3M and starts it as the intro does, at 45454 Hz stereo.
void StartMusic(bool loop, bool halfRate = false) {
  blaster::StartSoundBlaster();
  ASSERT_TRUE(player::LoadModule("TEST.S3M"));
  ASSERT_TRUE(player::AllocateOutputBuffers());
  ASSERT_TRUE(player::SelectSoundDevice(2));
  uint16_t rate = 45454;
  bool stereo = true, sixteenBit = false;
  player::SetMixRate(rate, stereo);
  player::SetSongEndRule(0);
  player::LoopSong = loop;
  ASSERT_TRUE(player::StartPlayback(stereo, sixteenBit, halfRate));
}

void WaitFor(pc::Time span) {
  const pc::Time until = pc::Now() + span;
  while (pc::Now() < until) pc::Poll();
}

std::vector<uint8_t> RingBlock(int k) {
  const uint8_t* at = pc::Ptr(player::DmaBuffer) + player::BlockOffsets[k];
  return {at, at + player::BlockBytes};
}

bool AllSilent(const std::vector<uint8_t>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == kSilence; });
}

class PlaybackTest : public testing::Test {
 protected:
  loader_test::Run Play(const s3m_test::Module& m, const std::function<void()>& body,
                        const loader_test::Machine& machine = {}) {
    drive_.Put("TEST.S3M", s3m_test::Build(m));
    return loader_test::RunProgram(drive_, machine, body);
  }
  loader_test::Drive drive_;
};

// The tap sees every block the card finishes, before its refill, in order:
// the silent block 0, then the ring's blocks as they were filled; the
// channel view's peak belongs to the block the card has just finished.
TEST_F(PlaybackTest, TheTapSeesEachBlockTheCardFinishedAndTheChannelViewItsPeak) {
  std::vector<std::vector<uint8_t>> ring, tapped;
  std::vector<uint64_t> numbers;
  std::vector<uint8_t> peaks;
  Play(ToneModule(), [&] {
    player::SetChannelMetering(true);
    StartMusic(true);
    for (int k = 0; k < player::BlockCount; ++k) ring.push_back(RingBlock(k));
    player::SetBlockTap([&](const player::PlayedBlock& block) {
      tapped.emplace_back(block.bytes.begin(), block.bytes.end());
      numbers.push_back(block.number);
      EXPECT_FALSE(block.afterSongEnd);
      peaks.push_back(player::Channel(0).peak);
    });
    WaitFor(100 * pc::kMillisecond);
    player::SetBlockTap({});
    const player::ChannelState channel = player::Channel(0);
    EXPECT_TRUE(channel.played);
    EXPECT_TRUE(channel.active);
    EXPECT_EQ(channel.note, 0x50);
    EXPECT_EQ(channel.instrument, 1);
    EXPECT_EQ(channel.volume, 63);
    EXPECT_EQ(player::Channel(1).peak, 0) << "a channel that plays nothing";
    player::StopPlayback();
  });
  ASSERT_GE(tapped.size(), 4u);
  for (size_t k = 0; k < tapped.size(); ++k) {
    EXPECT_EQ(numbers[k], k);
    EXPECT_TRUE(tapped[k] == ring[k]) << "block " << k;
  }
  // Peaks are measured as the block is filled: block 0 was filled before the
  // music, the tap runs before the refill (the finished block's own peak).
  EXPECT_EQ(peaks[0], 0);
  EXPECT_EQ(peaks[1], 127 * 63 / 64);   // the top sample byte, unsigned 255: +127
}

// A muted channel is not heard, and comes back where it would be.
TEST_F(PlaybackTest, AMutedChannelIsSilentAndPlaysOnUnheard) {
  Play(ToneModule(), [&] {
    player::SetChannelMetering(true);
    player::SetChannelMuted(0, true);
    StartMusic(true);
    EXPECT_TRUE(player::ChannelMuted(0));
    for (int k = 1; k < player::BlockCount; ++k) EXPECT_TRUE(AllSilent(RingBlock(k))) << "block " << k;
    player::SetChannelMuted(0, false);
    WaitFor(20 * pc::kMillisecond);
    EXPECT_TRUE(player::Channel(0).active);
    EXPECT_GT(player::Channel(0).peak, 0);
    player::StopPlayback();
  });
}

// Block 0 is what the card plays first; the first fill starts at block 1.
TEST_F(PlaybackTest, TheMusicStartsInBlockOneAfterASilentBlockZero) {
  Play(ToneModule(), [] {
    StartMusic(true);
    EXPECT_EQ(player::BlockCount, 16);
    EXPECT_EQ(player::BlockBytes, 1300);
    EXPECT_EQ(player::PlayIndex, 15);
    EXPECT_EQ(player::FillIndex, 15);
    EXPECT_TRUE(AllSilent(RingBlock(0)));
    const std::vector<uint8_t> first = RingBlock(1);
    EXPECT_EQ(first[0], TopAt(63)) << "left";
    EXPECT_EQ(first[1], kSilence) << "right: nothing";
  });
}

// The card's interrupt refills the block it has just played, one a block.
TEST_F(PlaybackTest, EachInterruptRefillsTheBlockJustPlayed) {
  Play(ToneModule(), [] {
    StartMusic(true);
    WaitFor(20 * pc::kMillisecond);   // one block is 14.3 ms
    EXPECT_EQ(player::PlayIndex, 0);
    EXPECT_EQ(player::FillIndex, 0);
    EXPECT_FALSE(AllSilent(RingBlock(0)));
    WaitFor(15 * pc::kMillisecond);
    EXPECT_EQ(player::PlayIndex, 1);
  });
}

// Speed 6 at tempo 255: a tick is 445 frames, so a block of 650 frames is a
// chunk of the row's first tick and one that starts the second, where the
// volume slide D08 takes 8 off before the channel is mixed.
TEST_F(PlaybackTest, ChunksEndAtTicksAndThePerTickEffectComesBeforeTheChunk) {
  s3m_test::Module m = ToneModule(6, 255);
  m.patterns[0].rows[0][0].command = 4;   // D
  m.patterns[0].rows[0][0].info = 0x08;
  Play(m, [] {
    StartMusic(true);
    ASSERT_EQ(player::FramesPerTick, 445);
    const std::vector<uint8_t> b1 = RingBlock(1), b2 = RingBlock(2);
    EXPECT_EQ(b1[2 * 0], TopAt(63));
    EXPECT_EQ(b1[2 * 444], TopAt(63)) << "the first tick's last frame";
    EXPECT_EQ(b1[2 * 445], TopAt(55)) << "the second tick";
    EXPECT_EQ(b2[2 * 239], TopAt(55)) << "the next block starts inside that tick";
    EXPECT_EQ(b2[2 * 240], TopAt(47)) << "the third tick";
  });
}

// Speed 1, tempo 255, a break on row 1: the song's end is read with row 1,
// which still plays its tick; silence from frame 890 on.
TEST_F(PlaybackTest, AfterTheSongsEndEveryBlockIsSilentAndTheInterruptsGoOn) {
  s3m_test::Module m = ToneModule(1, 255);
  m.patterns[0].rows[1].push_back(s3m_test::Entry{0, -1, 0, -1, 3, 0});   // C00: break to the next order
  Play(m, [] {
    StartMusic(false);
    EXPECT_TRUE(player::SongStopped);
    EXPECT_TRUE(player::SongOver);
    const std::vector<uint8_t> second = RingBlock(2);   // frames 650 to 1299 of the music
    EXPECT_EQ(second.at(2 * 239), TopAt(63)) << "the last row's tick";
    EXPECT_EQ(second.at(2 * 240), kSilence) << "the rest of the block where the song ended";
    for (int k = 3; k < player::BlockCount; ++k) EXPECT_TRUE(AllSilent(RingBlock(k))) << "block " << k;
    WaitFor(pc::kSecond);
    const uint8_t before = player::PlayIndex;
    WaitFor(50 * pc::kMillisecond);
    const int played = (player::PlayIndex - before) & 15;
    EXPECT_TRUE(played == 3 || played == 4) << played << " blocks in 50 ms: an interrupt every 14.3 ms goes on";
    for (int k = 0; k < player::BlockCount; ++k) EXPECT_TRUE(AllSilent(RingBlock(k))) << "block " << k;
  });
}

// Half rate: the channels step at 22727 Hz and every frame is in the ring twice.
TEST_F(PlaybackTest, HalfRateMixesHalfTheFramesAndWritesEachTwice) {
  Play(ToneModule(), [] {
    StartMusic(true, true);
    EXPECT_EQ(player::OutputRate, 45454);
    EXPECT_EQ(player::MixRate, 22727);
    EXPECT_EQ(player::BlockBytes, 650);
    EXPECT_EQ(player::BlockCount, 16);
    const uint8_t* block1 = pc::Ptr(player::DmaBuffer) + 2 * player::BlockOffsets[1];
    EXPECT_EQ(std::vector<uint8_t>(block1, block1 + 4), (std::vector<uint8_t>{TopAt(63), kSilence, TopAt(63), kSilence}));
  });
}

TEST_F(PlaybackTest, SetMixRateLowersTheRateToTheCardsAndShapesTheRing) {
  Play(ToneModule(), [] {
    blaster::StartSoundBlaster();
    ASSERT_TRUE(player::SelectSoundDevice(2));
    uint16_t rate = 60000;
    player::SetMixRate(rate, true);
    EXPECT_EQ(rate, blaster::SoundSetup.MaxStereoRate);
    EXPECT_EQ(player::OutputRate, rate);
    rate = 22222;
    player::SetMixRate(rate, false);
    EXPECT_EQ(rate, 22222);
    EXPECT_EQ(player::BlockBytes, 318);
    EXPECT_EQ(player::BlockCount, 64);
  });
}

// The interrupt maps sample pages into the frame; the foreground's own
// mapping is back when it returns.
TEST_F(PlaybackTest, TheInterruptPutsTheForegroundsEmsMappingBack) {
  Play(ToneModule(), [] {
    StartMusic(true);
    ASSERT_TRUE(player::SampleHandleAllocated);
    const uint16_t mine = ems::EmsAllocate(1);
    ASSERT_TRUE(ems::EmsMapPage(mine, 0, 0));
    pc::FillBytes(pc::Far(ems::EmsPageFrame, 0), 0x5A, 16384);
    WaitFor(200 * pc::kMillisecond);   // 14 interrupts, each mapping the sample into page 0
    EXPECT_EQ(pc::PeekB(ems::EmsPageFrame, 0), 0x5A);
    EXPECT_EQ(pc::PeekB(ems::EmsPageFrame, 16383), 0x5A);
    EXPECT_FALSE(player::EmsMapSaveFailed);
  });
}

TEST_F(PlaybackTest, StartPlaybackNeedsADeviceAndAModule) {
  Play(ToneModule(), [] {
    blaster::StartSoundBlaster();
    bool stereo = true, sixteenBit = false;
    EXPECT_FALSE(player::StartPlayback(stereo, sixteenBit, false));
    EXPECT_EQ(player::PlaybackError, player::kNoSoundDevice);
    ASSERT_TRUE(player::SelectSoundDevice(2));
    EXPECT_FALSE(player::StartPlayback(stereo, sixteenBit, false));
    EXPECT_EQ(player::PlaybackError, player::kNoModule);
    ASSERT_TRUE(player::LoadModule("TEST.S3M"));
    EXPECT_FALSE(player::StartPlayback(stereo, sixteenBit, false)) << "no output blocks yet";
    EXPECT_EQ(player::PlaybackError, player::kNotEnoughMemory);
  });
}

// A failed EMS mapping of a sample inside the sound interrupt is a run-time
// error; the exit procedures still stop the card, unhook its interrupt and
// give back every EMS handle.
TEST_F(PlaybackTest, ARunTimeErrorDuringPlaybackStillStopsTheCardAndReleasesEms) {
  pc::FarPtr handler{};
  const loader_test::Run run = Play(ToneModule(), [&] {
    StartMusic(true);
    handler = player::SoundInterruptHandler;
    ASSERT_EQ(pc::GetVector(0x0F), handler);
    ASSERT_TRUE(player::SampleHandleAllocated);
    pc::TracePorts(true);
    pc::Regs r;
    r.ax = 0x4500;   // the sample pages go away behind the player's back
    r.dx = player::SampleHandle;
    pc::Int(0x67, r);
    WaitFor(pc::kSecond);
    ADD_FAILURE() << "the mapping did not fail";
  });
  EXPECT_EQ(run.exitCode, player::kEmsMapRunError);
  EXPECT_EQ(pc::EmsOpenHandleCount(), 0);
  EXPECT_NE(pc::GetVector(0x0F), handler);
  std::vector<uint8_t> dsp;
  for (const pc::PortAccess& a : pc::PortTrace()) {
    if (a.write && a.port == 0x22C) dsp.push_back(a.value);
  }
  pc::TracePorts(false);
  const std::vector<uint8_t> stop = {0xD0, 0xD9, 0xD0, 0xD0, 0xDA, 0xD0};
  EXPECT_NE(std::search(dsp.begin(), dsp.end(), stop.begin(), stop.end()), dsp.end()) << "StopDsp's commands";
}

}  // namespace
