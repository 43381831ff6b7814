// The DSP's port protocol and the output's programming: rates, DMA bytes,
// the commands each card type gets, the mixer and the stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blaster/detection.h"
#include "blaster/dsp.h"
#include "blaster/irq.h"
#include "blaster/output.h"
#include "blaster/sound_setup.h"
#include "blaster_machine.h"
#include "pc/audio.h"
#include "pc/cpu.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace {

using blaster::SoundSetup;
using blaster_test::Card;
using blaster_test::Machine;
using blaster_test::RunDriver;
using pc::SoundCardType;

// Runs `body` with tracing on and returns its port writes in order. Reads are dropped, so the
// number of busy polls before a DSP byte does not disturb the comparison. It clears the trace
// first and needs a booted machine, so it is called inside RunDriver; a body that switched tracing
// itself would spoil the result.
std::vector<pc::PortAccess> Writes(const std::function<void()>& body) {
  pc::ClearPortTrace();
  pc::TracePorts(true);
  body();
  pc::TracePorts(false);
  std::vector<pc::PortAccess> writes;
  for (const pc::PortAccess& a : pc::PortTrace())
    if (a.write) writes.push_back(a);
  return writes;
}

// The bytes written to one port, in order.
std::vector<uint8_t> To(const std::vector<pc::PortAccess>& writes, uint16_t port) {
  std::vector<uint8_t> bytes;
  for (const pc::PortAccess& a : writes)
    if (a.port == port) bytes.push_back(a.value);
  return bytes;
}

// What the record says of the card, the rate asked for and what must come out. `rateBytes` is one
// time constant for the older types; for type 6 it is the rate itself, high byte first: B1h 8Eh is
// 45454.
struct RateCase {
  const char* name;
  uint8_t cardType;
  uint16_t maxMono, maxStereo;
  bool stereoCapable;
  uint16_t requested;
  bool stereo;
  uint16_t played;
  bool stereoPlayed;
  std::vector<uint8_t> rateBytes;   // what follows 40h (time constant) or 41h
};

class SetupOutputTest : public testing::TestWithParam<RateCase> {};

TEST_P(SetupOutputTest, PlaysOnTheTimeConstantsGrid) {
  const RateCase& c = GetParam();
  std::vector<pc::PortAccess> writes;
  RunDriver(Machine{Card(c.cardType == 6 ? SoundCardType::Sb16 : SoundCardType::SbPro)}, [&] {
    SoundSetup.CardType = c.cardType;
    SoundSetup.MaxMonoRate = c.maxMono;
    SoundSetup.MaxStereoRate = c.maxStereo;
    SoundSetup.StereoCapable = c.stereoCapable;
    // SetupOutput takes the rate by reference and writes back the one that will really be played.
    uint16_t rate = c.requested;
    writes = Writes([&] { blaster::SetupOutput(rate, c.stereo, true); });
    EXPECT_EQ(rate, c.played);
    EXPECT_EQ(SoundSetup.StereoOutput, c.stereoPlayed);
    EXPECT_EQ(SoundSetup.SixteenBitOutput, c.cardType == 6) << "16-bit only on a 16";
  });
  std::vector<uint8_t> dsp = To(writes, 0x22C);
  // The stop's six halts come first; then the rate command and its bytes, then speaker on.
  ASSERT_GE(dsp.size(), 6 + 1 + c.rateBytes.size() + 1);
  // Cuts the six halts off the front and the speaker command off the back; the size check above
  // keeps both ends inside the vector. For 22050 Hz mono on type 4 the nine bytes are six halts,
  // 40h, 211 and D1h, and 40h, 211 remain.
  std::vector<uint8_t> rateCommand(dsp.begin() + 6, dsp.end() - 1);
  std::vector<uint8_t> expected = {uint8_t(c.cardType == 6 ? 0x41 : 0x40)};
  expected.insert(expected.end(), c.rateBytes.begin(), c.rateBytes.end());
  EXPECT_EQ(rateCommand, expected);
  EXPECT_EQ(dsp.back(), 0xD1);
}

// The time constant is 256 - 1000000 / (rate * channels), with the division rounded down, and the
// played rate follows from it. 22050 mono: 1000000 / 22050 is 45, so the byte is 211 and the rate
// 1000000 / 45 = 22222. 22050 stereo: 1000000 / 44100 is 22, so 234, and 1000000 / 22 / 2 = 22727.
// A request above the card's maximum is cut to it first, and 4000 Hz, byte 6, is the lowest. Type
// 6 lands on the same grid although it is sent a rate: 44100 becomes 45454.
INSTANTIATE_TEST_SUITE_P(
    Rates, SetupOutputTest,
    testing::Values(RateCase{"TooLowGives4000", 3, 44100, 0, false, 3000, false, 4000, false, {6}},
                    RateCase{"Sixteen44100Gives45454", 6, 45454, 45454, true, 44100, true, 45454, true, {0xB1, 0x8E}},
                    RateCase{"ProStereo22050Gives22727", 4, 44100, 22050, true, 22050, true, 22727, true, {234}},
                    RateCase{"Mono22050Gives22222", 4, 44100, 22050, true, 22050, false, 22222, false, {211}},
                    RateCase{"StereoOnAMonoCardIsMonoAtItsMost", 1, 22050, 0, false, 45454, true, 22222, false, {211}},
                    RateCase{"ProStereoAboveItsMost", 4, 44100, 22050, true, 45454, true, 22727, true, {234}},
                    // A card whose rates are not known yet still gets a rate to divide by.
                    RateCase{"NoCardTypeYet", 0, 0, 0, false, 45454, true, 4000, false, {6}}),
    [](const testing::TestParamInfo<RateCase>& p) { return std::string(p.param.name); });

// The ports of one DMA channel and the bytes expected at each, in order. A word channel has its
// own controller, with other ports and its own numbering: channel 5 is that controller's channel
// 1.
struct DmaCase {
  const char* name;
  bool sixteenBit;
  bool autoInit;
  uint16_t maskPort, modePort, addressPort, pagePort, countPort;
  std::vector<uint8_t> mask, mode, address, page, count;
};

class ProgramDmaTest : public testing::TestWithParam<DmaCase> {};

// The buffer is at 1234h:0, linear 12340h. A byte channel gets page 01h and address 2340h, low
// byte first. A word channel counts in words, so its address is 12340h / 2 = 91A0h and its page
// drops bit 0. The length is in transfers, bytes or words, and goes out less one: 1000h as 0FFFh.
TEST_P(ProgramDmaTest, WritesTheControllersBytes) {
  const DmaCase& c = GetParam();
  std::vector<pc::PortAccess> writes;
  RunDriver(Machine{Card(SoundCardType::Sb16)}, [&] {
    SoundSetup.CardType = 6;
    SoundSetup.SixteenBitOutput = c.sixteenBit;
    writes = Writes([&] { blaster::ProgramDma(0x1234, 0, 0x1000, c.autoInit); });
  });
  EXPECT_EQ(To(writes, c.maskPort), c.mask);
  EXPECT_EQ(To(writes, c.modePort), c.mode);
  EXPECT_EQ(To(writes, c.addressPort), c.address);
  EXPECT_EQ(To(writes, c.pagePort), c.page);
  EXPECT_EQ(To(writes, c.countPort), c.count);
}

// The mask port gets 05h, channel 1 with the mask bit, before the other registers change, and 01h
// to open it again. Auto-init differs from single cycle in one mode bit: 59h against 49h.
INSTANTIATE_TEST_SUITE_P(
    Channels, ProgramDmaTest,
    testing::Values(DmaCase{"ByteChannel1AutoInit", false, true, 0x0A, 0x0B, 0x02, 0x83, 0x03,
                            {0x05, 0x01}, {0x59}, {0x40, 0x23}, {0x01}, {0xFF, 0x0F}},
                    DmaCase{"ByteChannel1SingleCycle", false, false, 0x0A, 0x0B, 0x02, 0x83, 0x03,
                            {0x05, 0x01}, {0x49}, {0x40, 0x23}, {0x01}, {0xFF, 0x0F}},
                    DmaCase{"WordChannel5AutoInit", true, true, 0xD4, 0xD6, 0xC4, 0x8B, 0xC6,
                            {0x05, 0x01}, {0x59}, {0xA0, 0x91}, {0x00}, {0xFF, 0x0F}}),
    [](const testing::TestParamInfo<DmaCase>& p) { return std::string(p.param.name); });

// 10h plays the byte after it directly, and 80h is the middle of the 8-bit range, silence. The
// order counts: this has to reach the DSP before the DMA controller is programmed.
TEST(ProgramDma, StereoOnAnOlderCardStartsWithADirectSample) {
  std::vector<pc::PortAccess> writes;
  RunDriver(Machine{Card(SoundCardType::SbPro)}, [&] {
    SoundSetup.CardType = 4;
    SoundSetup.StereoOutput = true;
    writes = Writes([&] { blaster::ProgramDma(0x3000, 0, 100, true); });
  });
  EXPECT_EQ(To(writes, 0x22C), (std::vector<uint8_t>{0x10, 0x80}));
  EXPECT_EQ(writes.front().port, 0x22C) << "before the controller is touched";
}

// The record's type and format, and all the bytes the DSP must get for a block of 200h.
struct StartCase {
  const char* name;
  uint8_t cardType;
  bool stereo, sixteenBit;
  std::vector<uint8_t> dsp;
};

class StartOutputTest : public testing::TestWithParam<StartCase> {};

// The block length goes out less one, low byte first: 200h becomes FFh 01h. The virtual card is a
// 16 in each case; the choice of command has to follow the record.
TEST_P(StartOutputTest, GivesEachTypeItsCommand) {
  const StartCase& c = GetParam();
  std::vector<pc::PortAccess> writes;
  RunDriver(Machine{Card(SoundCardType::Sb16)}, [&] {
    SoundSetup.CardType = c.cardType;
    SoundSetup.StereoOutput = c.stereo;
    SoundSetup.SixteenBitOutput = c.sixteenBit;
    writes = Writes([&] { blaster::StartAutoInitOutput(0x0200); });
  });
  EXPECT_EQ(To(writes, 0x22C), c.dsp);
}

// Older types get the length with 48h and then a start command without arguments. Type 6 gets a
// single command, with a mode byte (20h for stereo) and the length behind it.
INSTANTIATE_TEST_SUITE_P(Types, StartOutputTest,
                         testing::Values(StartCase{"Type1", 1, false, false, {0x48, 0xFF, 0x01, 0x1C}},
                                         StartCase{"Type3", 3, false, false, {0x48, 0xFF, 0x01, 0x90}},
                                         StartCase{"Type4Stereo", 4, true, false, {0x48, 0xFF, 0x01, 0x90}},
                                         StartCase{"Type6Stereo", 6, true, false, {0xC6, 0x20, 0xFF, 0x01}},
                                         StartCase{"Type6Mono16Bit", 6, false, true, {0xB6, 0x00, 0xFF, 0x01}}),
                         [](const testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

// The halts go out for both widths, whatever was playing. The reset is 1 and then 0 at base + 6.
// The 3 at port 0Ah is channel 3 without the mask bit (04h), so the channel stays open.
TEST(StopDsp, HaltsEverythingResetsAndLeavesTheChannelUnmasked) {
  std::vector<pc::PortAccess> writes;
  RunDriver(Machine{Card(SoundCardType::Sb16, 0x220, 7, 3)}, [&] {
    SoundSetup.Dma8 = 3;
    writes = Writes(blaster::StopDsp);
  });
  EXPECT_EQ(To(writes, 0x22C), (std::vector<uint8_t>{0xD0, 0xD9, 0xD0, 0xD0, 0xDA, 0xD0}));
  EXPECT_EQ(To(writes, 0x226), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(To(writes, 0x0A), (std::vector<uint8_t>{3}));
}

// Runs through the type numbers on a card that does have a mixer, so silence on the ports for
// types 1 and 3 is the driver's decision and not the card's.
TEST(Mixer, TypesWithoutAMixerChipTouchNoPort) {
  for (int type = 1; type <= 6; ++type) {
    std::vector<pc::PortAccess> writes;
    uint8_t read = 0;
    RunDriver(Machine{Card(SoundCardType::SbPro)}, [&] {
      SoundSetup.CardType = uint8_t(type);
      pc::ClearPortTrace();
      pc::TracePorts(true);
      blaster::WriteMixer(0x0E, 0x22);
      read = blaster::ReadMixer(0x0E);
      pc::TracePorts(false);
      // The whole trace here, reads included, unlike Writes: a read of the mixer by a type without
      // one would fail the case as well.
      writes = pc::PortTrace();
    });
    bool mixer = type != 1 && type != 3;
    EXPECT_EQ(writes.empty(), !mixer) << type;
    if (mixer) {
      EXPECT_EQ(read, 0x22) << type;
    }
  }
}

// A DSP that answers its reset with `junk` other bytes before AAh (or never,
// with no data at all).
struct FakeDsp {
  // `queued` counts the bytes still to be read, the junk and the final AAh together; it stays 0
  // until a reset ends.
  int junk = 0;
  bool answers = true;
  int queued = 0;
  int statusPolls = 0;
  // Takes over the reset, status and data ports at `base`. The handlers hold `this`, so the object
  // has to live as long as the driver may touch these ports. The answer is queued on the 0 that
  // ends the reset pulse, not on the 1 that begins it.
  void Claim(uint16_t base) {
    pc::ClaimPort(uint16_t(base + 6), {}, [this](uint16_t, uint8_t v) {
      if (v == 0) queued = junk + 1;
    });
    pc::ClaimPort(uint16_t(base + 0x0E), [this](uint16_t) {
      ++statusPolls;
      // Bit 7 of the status says that a byte is waiting: FFh has it, 7Fh does not.
      return uint8_t(answers && queued > 0 ? 0xFF : 0x7F);
    }, {});
    pc::ClaimPort(uint16_t(base + 0x0A), [this](uint16_t) {
      // The old count is compared and then lowered, so the last queued byte is AAh: with 150 junk
      // bytes, 151 are queued, 150 reads give 55h and the next one AAh.
      return uint8_t(queued-- == 1 ? 0xAA : 0x55);
    }, {});
  }
};

// The boundary is the two hundredth byte: behind 199 others AAh is still taken, behind 200 it
// comes one read too late.
TEST(ResetDsp, TakesAnAnswerBehindOtherBytesWithinTwoHundred) {
  for (auto [junk, found] : {std::pair{0, true}, std::pair{150, true}, std::pair{199, true}, std::pair{200, false}}) {
    bool result = true;
    // `junk = junk` makes a real variable of the structured binding, which a lambda may not
    // capture directly before C++20.
    RunDriver(Machine{Card(SoundCardType::None)}, [&, junk = junk] {
      FakeDsp dsp;
      dsp.junk = junk;
      dsp.Claim(0x250);
      result = blaster::ResetDsp(0x250);
    });
    EXPECT_EQ(result, found) << junk;
  }
}

// Two ways to fail. An empty bus seems to have data at once but does not deliver AAh, so that
// reset ends quickly. A DSP that stays silent costs one full run of status polls, and the exact
// count shows that the run is not repeated for each byte hoped for.
TEST(ResetDsp, FailsWhereNoCardIsAndWhereOneNeverAnswers) {
  RunDriver(Machine{Card(SoundCardType::None)}, [] {
    pc::Time before = pc::Now();
    EXPECT_FALSE(blaster::ResetDsp(0x220));
    EXPECT_LT(pc::Now() - before, 10 * pc::kMillisecond) << "the empty bus answers at once";
    FakeDsp dsp;
    dsp.answers = false;
    dsp.Claim(0x250);
    EXPECT_FALSE(blaster::ResetDsp(0x250));
    EXPECT_EQ(dsp.statusPolls, 65535) << "one run of polls";
  });
}

// An empty bus reads FFh, and its bit 7 means busy to a write but data waiting to a read. So the
// write uses up its polls, about 65.5 ms, and the read returns at once; the 100 ms bound has room
// for one such run, not two.
TEST(Dsp, WritesAndReadsGiveUpAfterTheirPolls) {
  RunDriver(Machine{Card(SoundCardType::None)}, [] {
    SoundSetup.BasePort = 0x220;
    pc::Time before = pc::Now();
    blaster::WriteDsp(0xE1);   // the empty bus reads busy
    EXPECT_EQ(blaster::ReadDsp(), 0xFF) << "the status, data available, then the empty data port";
    EXPECT_LT(pc::Now() - before, 100 * pc::kMillisecond) << "65,535 polls of 1 µs";
  });
}

}  // namespace

namespace {

// `card` is the virtual hardware and `cardType` what the driver is told of it. Nothing is probed
// here, so the two have to agree.
struct PlayCase {
  const char* name;
  SoundCardType card;
  uint8_t cardType;
  bool stereo;
};

class DriverPlaybackTest : public testing::TestWithParam<PlayCase> {};

// The player's order of starting output, with a ring of known bytes: at the
// stream's rate the card plays them into the machine's sound unchanged, one
// interrupt a block, until StopDsp.
TEST_P(DriverPlaybackTest, TheRingReachesTheStreamUnchanged) {
  const PlayCase& c = GetParam();
  std::vector<int16_t> sound;
  Machine machine{Card(c.card)};
  machine.sound = &sound;
  constexpr uint16_t kSegment = 0x3000;
  constexpr uint16_t kBlock = 908;   // bytes: 20 ms of stereo, 10 ms of mono
  std::vector<uint8_t> ring(4 * kBlock);
  // The bytes run from 81h to FEh and miss 80h, so no sample of the ring is 0 and silence can be
  // told from music. The pattern repeats after 126 bytes, which does not divide the block of 908,
  // so exchanged blocks would show.
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = uint8_t(0x81 + (i * 37) % 0x7E);
  int blocks = 0;
  size_t stoppedAt = 0;
  RunDriver(machine, [&] {
    blaster::SetCardConfig(c.cardType, 1, 5, 7, 0x220);
    std::copy(ring.begin(), ring.end(), pc::Ptr(kSegment, 0));
    // Hooked before output starts, so that the first block's interrupt finds its handler. The card
    // is acknowledged first, then both controllers get their end of interrupt; without it the line
    // would stay in service and later blocks would go uncounted.
    blaster::InstallSoundIrq(pc::RegisterNative("test sound interrupt", [&blocks](pc::Regs&) {
      ++blocks;
      blaster::AcknowledgeDsp();
      pc::Out(0xA0, 0x20);
      pc::Out(0x20, 0x20);
    }));
    uint16_t rate = 45454;
    blaster::SetupOutput(rate, c.stereo, false);
    ASSERT_EQ(rate, c.stereo && c.cardType != 6 ? 22727 : 45454);
    // DMA gets the whole ring and the card a quarter of it: the controller starts over after 3632
    // bytes while the interrupt comes every 908. The controller has to be ready before the start
    // command, since the card asks for bytes at once.
    blaster::ProgramDma(kSegment, 0, uint16_t(ring.size()), true);
    blaster::StartAutoInitOutput(kBlock);
    pc::Delay(100 * pc::kMillisecond);
    // Brings `sound` up to the present before its size is noted, so `stoppedAt` divides what was
    // heard before the stop from what came after.
    pc::RenderSoundToNow();
    stoppedAt = sound.size();
    blaster::StopDsp();
    blaster::RemoveSoundIrq();
    pc::Delay(20 * pc::kMillisecond);
    pc::RenderSoundToNow();
  });
  const int channels = c.stereo ? 2 : 1;
  // 100 ms at 45454 Hz is 4545 frames: 4545 bytes or 5 blocks in mono, 9090 bytes or 10 blocks in
  // stereo. One block either way is allowed for where the start and the stop fall.
  EXPECT_NEAR(blocks, 100 * 45454 / 1000 * channels / kBlock, 1);
  size_t start = 0;
  while (start < stoppedAt && sound[start] == 0) ++start;
  ASSERT_LT(start, stoppedAt);
  // The machine's sound has two samples a frame even when the card plays mono.
  const size_t frames = (stoppedAt - start) / 2;
  EXPECT_GT(frames, size_t(45454 / 10 - 100));
  for (size_t f = 0; f < frames; ++f) {
    for (int side = 0; side < 2; ++side) {
      // Stereo takes two ring bytes a frame, mono one for both sides: frame 1's right sample is
      // ring[3] in stereo and ring[1] in mono. The remainder follows the DMA back to the ring's
      // start. A byte of 81h must come out as (129 - 128) * 256 = 256.
      const uint8_t byte = ring[(f * size_t(channels) + size_t(c.stereo ? side : 0)) % ring.size()];
      ASSERT_EQ(sound[start + 2 * f + size_t(side)], (int(byte) - 128) * 256) << "frame " << f;
    }
  }
  // The stop's first halt comes a few microseconds after the last frame looked at.
  for (size_t i = stoppedAt + 2 * 8; i < sound.size(); ++i) ASSERT_EQ(sound[i], 0) << "silent after the stop";
}

// Each row plays at 45454 Hz, so one frame of the ring makes one frame of the machine's sound and
// the bytes can be compared one by one.
INSTANTIATE_TEST_SUITE_P(Cards, DriverPlaybackTest,
                         testing::Values(PlayCase{"Sb16Stereo", SoundCardType::Sb16, 6, true},
                                         PlayCase{"Sb16Mono", SoundCardType::Sb16, 6, false},
                                         PlayCase{"Sb2Mono", SoundCardType::Sb2, 3, false}),
                         [](const testing::TestParamInfo<PlayCase>& p) { return std::string(p.param.name); });

}  // namespace
