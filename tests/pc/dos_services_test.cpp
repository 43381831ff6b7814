// The smaller DOS services: time of day on the tick count, interrupt vectors,
// the version, and the environment with BLASTER.
#include <cstdlib>
#include <optional>

#include "rt/runtime.h"
#include "support/dos_machine.h"

namespace {

using namespace pc_dos_test;

struct TimeOfDay {
  int hour, minute, second, hundredths;
};

TimeOfDay GetTime() {
  const pc::Regs r = DosAx(0x2C00);
  return {r.ch(), r.cl(), r.dh(), r.dl()};
}

pc::Regs SetTime(TimeOfDay t) {
  return DosAx(0x2D00, 0, uint16_t(t.hour << 8 | t.minute), uint16_t(t.second << 8 | t.hundredths));
}

uint32_t Ticks() { return pc::PeekD(pc::kBiosDataSegment, pc::kBiosTickOffset); }

int Hundredths(TimeOfDay t) { return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths; }

TEST(DosTime, TheTimeIsTheTickCount) {
  pc::Boot(pc::Config{});
  ASSERT_EQ(SetTime({0, 1, 0, 0}).al(), 0);
  // 60 s at 1193180 / 65536 ticks a second: the count lands on the first tick
  // of that second.
  EXPECT_EQ(Ticks(), 1093u);
  const TimeOfDay set = GetTime();
  EXPECT_EQ(Hundredths(set) / 100, 60);
  EXPECT_LT(Hundredths(set) % 100, 6);   // within a tick

  // The count moving on is the time moving on.
  pc::PokeD(pc::kBiosDataSegment, pc::kBiosTickOffset, 1573039);
  const TimeOfDay lastTick = GetTime();
  EXPECT_EQ(lastTick.hour, 23);
  EXPECT_EQ(lastTick.minute, 59);
  EXPECT_EQ(lastTick.second, 59);
  pc::PokeD(pc::kBiosDataSegment, pc::kBiosTickOffset, 18 * 3600 * 20);
  EXPECT_EQ(GetTime().hour, 19);
}

TEST(DosTime, ATimeReadAndSetAgainReadsBackUnchanged) {
  pc::Boot(pc::Config{});
  for (uint32_t ticks : {0u, 1u, 7u, 1092u, 655360u, 1310868u, 1573039u}) {
    pc::PokeD(pc::kBiosDataSegment, pc::kBiosTickOffset, ticks);
    const TimeOfDay saved = GetTime();
    pc::PokeD(pc::kBiosDataSegment, pc::kBiosTickOffset, 12345);
    ASSERT_EQ(SetTime(saved).al(), 0);
    EXPECT_EQ(Ticks(), ticks);
    EXPECT_EQ(Hundredths(GetTime()), Hundredths(saved));
  }
}

TEST(DosTime, TimesThatDoNotExistAreRefused) {
  pc::Boot(pc::Config{});
  const uint32_t before = Ticks();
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
  EXPECT_EQ(pc::PeekW(0, 0x65 * 4), 0x5678);
  EXPECT_EQ(pc::PeekW(0, 0x65 * 4 + 2), 0x1234);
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

// Sets or clears the host's BLASTER for one test.
class HostBlaster {
 public:
  explicit HostBlaster(const char* value) {
    if (const char* old = std::getenv("BLASTER")) saved_ = old;
    if (value) {
      setenv("BLASTER", value, 1);
    } else {
      unsetenv("BLASTER");
    }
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
  const char* host;
  std::string expected;
  pc::Pacing pacing = pc::Pacing::Headless;
};

class EnvironmentTest : public testing::TestWithParam<BlasterCase> {};

TEST_P(EnvironmentTest, BlasterComesFromTheConfigurationTheHostOrTheCard) {
  HostBlaster host(GetParam().host);
  pc::Config config;
  config.blaster = GetParam().configured;
  config.pacing = GetParam().pacing;
  pc::Boot(config);
  EXPECT_EQ(rt::GetEnv("BLASTER"), GetParam().expected);
  EXPECT_EQ(rt::GetEnv("blaster"), GetParam().expected);
  EXPECT_EQ(rt::GetEnv("COMSPEC"), "C:\\COMMAND.COM");
  EXPECT_EQ(rt::GetEnv("BLAST"), "");
  EXPECT_EQ(rt::GetEnv("NOSUCH"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, EnvironmentTest,
    testing::Values(BlasterCase{"Configured", "A240 I7 D3 T2", "A260 I10 D0 T1", "A240 I7 D3 T2"},
                    BlasterCase{"ConfiguredEmptyMeansAbsent", "", "A260 I10 D0 T1", ""},
                    BlasterCase{"FromTheHostInRealTime", std::nullopt, "A260 I10 D0 T1", "A260 I10 D0 T1",
                                pc::Pacing::RealTime},
                    // A headless run gives the same output on every machine.
                    BlasterCase{"NotFromTheHostHeadless", std::nullopt, "A260 I10 D0 T1", "A220 I5 D1 H5 P330 T6"},
                    BlasterCase{"TheEmulatedCard", std::nullopt, nullptr, "A220 I5 D1 H5 P330 T6"},
                    BlasterCase{"ControlCharactersDropped", "A220\n I5\x01", nullptr, "A220 I5"}),
    [](const testing::TestParamInfo<BlasterCase>& param) { return std::string(param.param.name); });

TEST(Environment, AVeryLongHostValueIsCutToFit) {
  HostBlaster host(std::string(5000, 'A').c_str());
  pc::Config config;
  config.pacing = pc::Pacing::RealTime;
  pc::Boot(config);
  EXPECT_EQ(rt::GetEnv("BLASTER"), std::string(127, 'A'));
  EXPECT_EQ(rt::GetEnv("PATH"), "C:\\");
}

TEST(Random, RandomizeSeedsFromTheDosTime) {
  pc::Config config;
  config.timeOfDay = 3600;
  pc::Boot(config);
  ASSERT_EQ(SetTime({1, 2, 3, 4}).al(), 0);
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
