// The smaller DOS services: time of day on the tick count, interrupt vectors,
// the version, and the environment with BLASTER.
#include <cstdlib>
#include <optional>

#include "rt/runtime.h"
#include "support/dos_machine.h"

namespace {

using namespace pc_dos_test;

// The four fields in the order DOS packs them into CH, CL, DH and DL. They are plain ints, so a
// test can also hold a time that does not exist, such as hour 24.
struct TimeOfDay {
  int hour, minute, second, hundredths;
};

TimeOfDay GetTime() {
  const pc::Regs r = DosAx(0x2C00);
  return {r.ch(), r.cl(), r.dh(), r.dl()};
}

// Function 2Dh takes the hour and minute in CX, the second and hundredths in DX: 1:02:03.04 goes
// in as CX 0102h, DX 0304h. AL comes back 0 when the time was accepted and FFh when it was
// refused.
pc::Regs SetTime(TimeOfDay t) {
  return DosAx(0x2D00, 0, uint16_t(t.hour << 8 | t.minute), uint16_t(t.second << 8 | t.hundredths));
}

uint32_t Ticks() { return pc::PeekD(pc::kBiosDataSegment, pc::kBiosTickOffset); }

// Puts a time on one scale so that two times compare as a single number: 0:01:00.00 is 6000, and
// dividing by 100 gives whole seconds.
int Hundredths(TimeOfDay t) { return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths; }

TEST(DosTime, TheTimeIsTheTickCount) {
  pc::Boot(pc::Config{});
  ASSERT_EQ(SetTime({0, 1, 0, 0}).al(), 0);
  // 60 s at 1193180 / 65536 ticks a second: the count lands on the first tick
  // of that second.
  EXPECT_EQ(Ticks(), 1093u);
  const TimeOfDay set = GetTime();
  EXPECT_EQ(Hundredths(set) / 100, 60);
  // A tick lasts about 5.5 hundredths. 60 s is 1092.39 ticks, so the count is rounded up to 1093,
  // which stands at 60.03 s.
  EXPECT_LT(Hundredths(set) % 100, 6);   // within a tick

  // The count moving on is the time moving on.
  pc::PokeD(pc::kBiosDataSegment, pc::kBiosTickOffset, 1573039);
  // A day has 1573040 ticks, so this is the last one before midnight, at 23:59:59.94.
  const TimeOfDay lastTick = GetTime();
  EXPECT_EQ(lastTick.hour, 23);
  EXPECT_EQ(lastTick.minute, 59);
  EXPECT_EQ(lastTick.second, 59);
  // 1296000 ticks would be 20 hours at an even 18 ticks a second. At the real rate of about 18.2
  // they are 19:46:23, so the hour tells the two rates apart.
  pc::PokeD(pc::kBiosDataSegment, pc::kBiosTickOffset, 18 * 3600 * 20);
  EXPECT_EQ(GetTime().hour, 19);
}

TEST(DosTime, ATimeReadAndSetAgainReadsBackUnchanged) {
  pc::Boot(pc::Config{});
  // Reading drops the part of a tick that hundredths cannot show, so setting has to round up to
  // find the same tick. Tick 1 stands at 0.0549 s and reads as 0.05, which is 0.91 of a tick;
  // rounding down would give 0.
  for (uint32_t ticks : {0u, 1u, 7u, 1092u, 655360u, 1310868u, 1573039u}) {
    pc::PokeD(pc::kBiosDataSegment, pc::kBiosTickOffset, ticks);
    const TimeOfDay saved = GetTime();
    // Moves the count away first, so that a set that changes nothing cannot pass.
    pc::PokeD(pc::kBiosDataSegment, pc::kBiosTickOffset, 12345);
    ASSERT_EQ(SetTime(saved).al(), 0);
    EXPECT_EQ(Ticks(), ticks);
    EXPECT_EQ(Hundredths(GetTime()), Hundredths(saved));
  }
}

TEST(DosTime, TimesThatDoNotExistAreRefused) {
  pc::Boot(pc::Config{});
  const uint32_t before = Ticks();
  // Each time is one past the largest value of a single field, so every field's limit is tested by
  // itself.
  for (TimeOfDay t : {TimeOfDay{24, 0, 0, 0}, TimeOfDay{12, 60, 0, 0}, TimeOfDay{12, 0, 60, 0},
                      TimeOfDay{12, 0, 0, 100}}) {
    EXPECT_EQ(SetTime(t).al(), 0xFF);
    EXPECT_EQ(Ticks(), before);
  }
}

TEST(DosServices, VectorsGoThroughTheTableInMemory) {
  pc::Boot(pc::Config{});
  pc::Regs set;
  set.ax = 0x2565;
  set.ds = 0x1234;
  set.dx = 0x5678;
  Dos(set);
  // An entry is four bytes at interrupt number times four, offset word first and segment second;
  // vector 65h lies at 0:0194h.
  EXPECT_EQ(pc::PeekW(0, 0x65 * 4), 0x5678);
  EXPECT_EQ(pc::PeekW(0, 0x65 * 4 + 2), 0x1234);
  // The other direction: a vector poked straight into the table must come back from function 35h
  // in ES:BX. It is a different vector, so values left from the set above cannot satisfy the
  // check.
  pc::PokeW(0, 0x66 * 4, 0xABCD);
  pc::PokeW(0, 0x66 * 4 + 2, 0x0F00);
  const pc::Regs got = DosAx(0x3566);
  EXPECT_EQ(got.es, 0x0F00);
  EXPECT_EQ(got.bx, 0xABCD);

  EXPECT_EQ(DosAx(0x3000).al(), 5);
  const pc::Regs unknown = DosAx(0xFF00);
  EXPECT_TRUE(unknown.carry());
  EXPECT_EQ(unknown.ax, 1);
}

// Sets the host's BLASTER for one test, to show that it is not read.
class HostBlaster {
 public:
  explicit HostBlaster(const char* value) {
    // The value is copied into the string at once, because the pointer from getenv may not survive
    // the setenv that follows.
    if (const char* old = std::getenv("BLASTER")) saved_ = old;
    setenv("BLASTER", value, 1);
  }
  ~HostBlaster() {
    if (saved_) {
      setenv("BLASTER", saved_->c_str(), 1);
    } else {
      unsetenv("BLASTER");
    }
  }

 private:
  std::optional<std::string> saved_;
};

struct BlasterCase {
  const char* name;
  std::optional<std::string> configured;
  pc::SoundCardConfig card;
  std::string expected;
};

// The defaults match the plain cases below. In the expected strings the port is hexadecimal and
// the IRQ decimal, and H appears only for the Sb16: port 260h, IRQ 10, DMA 0 and 7 give A260 I10
// D0 H7 T6.
pc::SoundCardConfig Card(pc::SoundCardType type, uint16_t port = 0x220, uint8_t irq = 7, uint8_t dma8 = 1,
                         uint8_t dma16 = 5) {
  return pc::SoundCardConfig{type, port, irq, dma8, dma16};
}

class EnvironmentTest : public testing::TestWithParam<BlasterCase> {};

TEST_P(EnvironmentTest, BlasterDescribesTheEmulatedCardUnlessConfigured) {
  // Neither pacing reads the host's variable: it describes no card of this machine.
  HostBlaster host("A260 I10 D0 T1");
  for (pc::Pacing pacing : {pc::Pacing::Headless, pc::Pacing::RealTime}) {
    pc::Config config;
    config.blaster = GetParam().configured;
    config.soundCard = GetParam().card;
    config.pacing = pacing;
    pc::Boot(config);
    EXPECT_EQ(rt::GetEnv("BLASTER"), GetParam().expected);
    EXPECT_EQ(rt::GetEnv("blaster"), GetParam().expected);
    EXPECT_EQ(rt::GetEnv("COMSPEC"), "C:\\COMMAND.COM");
    // BLAST is only the beginning of BLASTER, so a lookup has to compare whole names and not just
    // the length asked for.
    EXPECT_EQ(rt::GetEnv("BLAST"), "");
    EXPECT_EQ(rt::GetEnv("NOSUCH"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, EnvironmentTest,
    testing::Values(BlasterCase{"Configured", "A240 I7 D3 T2", Card(pc::SoundCardType::Sb16), "A240 I7 D3 T2"},
                    BlasterCase{"ConfiguredEmptyMeansAbsent", "", Card(pc::SoundCardType::Sb16), ""},
                    BlasterCase{"TheDefaultCard", std::nullopt, pc::SoundCardConfig{}, "A220 I7 D1 H5 T6"},
                    BlasterCase{"AnSb1", std::nullopt, Card(pc::SoundCardType::Sb1), "A220 I7 D1 T1"},
                    BlasterCase{"AnSb2", std::nullopt, Card(pc::SoundCardType::Sb2), "A220 I7 D1 T3"},
                    BlasterCase{"AProElsewhere", std::nullopt, Card(pc::SoundCardType::SbPro, 0x240, 5, 3),
                                "A240 I5 D3 T4"},
                    BlasterCase{"ASixteenOnIrq10", std::nullopt, Card(pc::SoundCardType::Sb16, 0x260, 10, 0, 7),
                                "A260 I10 D0 H7 T6"},
                    BlasterCase{"NoCardNoVariable", std::nullopt, Card(pc::SoundCardType::None), ""},
                    BlasterCase{"ControlCharactersDropped", "A220\n I5\x01", pc::SoundCardConfig{}, "A220 I5"}),
    [](const testing::TestParamInfo<BlasterCase>& param) { return std::string(param.param.name); });

TEST(Environment, AVeryLongValueIsCutToFit) {
  pc::Config config;
  config.blaster = std::string(5000, 'A');
  pc::Boot(config);
  EXPECT_EQ(rt::GetEnv("BLASTER"), std::string(127, 'A'));
  // PATH must still read correctly beside the cut value.
  EXPECT_EQ(rt::GetEnv("PATH"), "C:\\");
}

TEST(Random, RandomizeSeedsFromTheDosTime) {
  pc::Config config;
  config.timeOfDay = 3600;
  pc::Boot(config);
  ASSERT_EQ(SetTime({1, 2, 3, 4}).al(), 0);
  // The time is read back instead of packing 1:02:03.04 by hand, since setting moves it to a tick
  // and the hundredths may differ. The seed is CX above DX, 010203h followed by those hundredths.
  const pc::Regs now = DosAx(0x2C00);
  rt::Randomize();
  EXPECT_EQ(rt::RandSeed, uint32_t(now.cx) << 16 | now.dx);
  for (int i = 0; i < 1000; ++i) EXPECT_LT(rt::Random(10), 10);
  EXPECT_EQ(rt::Random(0), 0);
  const rt::Extended x = rt::RandomReal();
  EXPECT_GE(x, 0.0L);
  EXPECT_LT(x, 1.0L);
}

}  // namespace
