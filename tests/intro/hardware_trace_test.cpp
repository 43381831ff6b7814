// The intro's talk with the hardware, read from the trace file of a real
// headless run: the port sequences its steps must produce, in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/run/machine_host.h"
#include "host/run/options.h"
#include "intro/intro.h"
#include "pc/sound_card.h"
#include "pc/vga_card.h"
#include "player/player.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct TraceLine {
  pc::Time time = 0;
  std::string kind, where, value;
  bool Is(std::string_view k, std::string_view w, std::string_view v) const {
    return kind == k && where == w && value == v;
  }
};

std::vector<TraceLine> ReadTrace(const fs::path& file) {
  std::vector<TraceLine> lines;
  std::ifstream in(file);
  for (std::string text; std::getline(in, text);) {
    std::istringstream columns(text);
    TraceLine line;
    std::string time;
    std::getline(columns, time, '\t');
    std::getline(columns, line.kind, '\t');
    std::getline(columns, line.where, '\t');
    std::getline(columns, line.value, '\t');
    line.time = std::stoll(time);
    lines.push_back(line);
  }
  return lines;
}

// The music reaches scene A's end some 25 s into the show; to keep these
// runs short, the host moves the order position there a while after the
// scenes have begun. The runs type ESC during scene A, so that the show ends
// after it.
class StandInMusicHost : public host::MachineHost {
 public:
  explicit StandInMusicHost(const host::Options& options) : MachineHost(options, {}) { player::OrderPosition = 0; }
  void PollInput() override {
    MachineHost::PollInput();
    if (pc::VideoMode() != 0x13) {
      scenesSince_ = pc::Now();
    } else if (pc::Now() - scenesSince_ > 2 * pc::kSecond) {
      player::OrderPosition = 4;
    }
  }

 private:
  pc::Time scenesSince_ = 0;
};

constexpr const char* kMenuThenEsc = "1,@2:ESC";

struct TracedRun {
  int exitCode = -1;
  std::vector<TraceLine> lines;
};

TracedRun RunTraced(const std::string& name, const std::string& ports) {
  const fs::path file = support::ProcessScratch() / ("hardware_trace_" + name + ".tsv");
  host::Options options;
  options.headless = true;
  options.keys = host::ParseKeyScript(kMenuThenEsc).keys;
  options.machine.stopAt = 60 * pc::kSecond;
  options.trace.emplace();
  options.trace->file = file;
  options.trace->ports = *host::ParsePortRanges(ports);
  StandInMusicHost machineHost(options);
  TracedRun run;
  run.exitCode = host::RunOnMachine(
      host::MakeConfig(options, pc::Pacing::Headless, INTRO_SOURCE_DIR "/music"), machineHost, intro::Main);
  run.lines = ReadTrace(file);
  return run;
}

std::string Hex2(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

TEST(HardwareTrace, TheTimerServiceProgramsCounter0ForSceneAAndRestoresIt) {
  const TracedRun run = RunTraced("timer", "40-43");
  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> sequence;
  size_t programmed = run.lines.size();
  for (size_t i = 0; i < run.lines.size(); ++i) {
    const TraceLine& line = run.lines[i];
    if (line.kind == "out") sequence.push_back(line.where + "=" + line.value);
    if (line.kind == "int" && line.where == "21" && line.value.substr(0, 7) == "AX=2508") sequence.push_back("vector");
    if (line.Is("out", "0040", "08")) programmed = i;
  }
  // The vector first, then 36h and the divisor 2255 (08CFh); at the end 36h,
  // 65535, and the vector back.
  EXPECT_EQ(sequence, (std::vector<std::string>{"vector", "0043=36", "0040=CF", "0040=08", "0043=36", "0040=FF",
                                                 "0040=FF", "vector"}));
  // From then on the clock interrupt comes every 2255 / 1193180 s.
  std::vector<pc::Time> ticks;
  for (size_t i = programmed; i < run.lines.size() && ticks.size() < 20; ++i) {
    if (run.lines[i].Is("irq", "08", "00")) ticks.push_back(run.lines[i].time);
  }
  ASSERT_EQ(ticks.size(), 20u);
  const pc::Time period = 2255 * pc::kSecond / 1193180;
  for (size_t i = 2; i < ticks.size(); ++i) EXPECT_NEAR(double(ticks[i] - ticks[i - 1]), double(period), 2e3);
}

TEST(HardwareTrace, TheTextFadeReadsSixtyFourEntriesThenWritesThemAtEachLevelOnceARetrace) {
  const TracedRun run = RunTraced("fade", "3C7-3C9");
  std::vector<TraceLine> lines;   // the DAC's, without the interrupts the port ranges keep
  for (const TraceLine& line : run.lines) {
    if (line.kind == "in" || line.kind == "out") lines.push_back(line);
  }
  size_t at = 0;
  while (at < lines.size() && !lines[at].Is("out", "03C7", "00")) ++at;
  ASSERT_LE(at + 64 * 4 + 64 * 64 * 4, lines.size());
  // The read: index to 3C7h, then red, green, blue from 3C9h.
  std::vector<int> stored;
  for (int entry = 0; entry < 64; ++entry, at += 4) {
    ASSERT_TRUE(lines[at].Is("out", "03C7", Hex2(entry))) << entry;
    for (int c = 1; c <= 3; ++c) {
      ASSERT_TRUE(lines[at + c].kind == "in" && lines[at + c].where == "03C9");
      stored.push_back(std::stoi(lines[at + c].value, nullptr, 16));
    }
  }
  // Level 63 down to 0: each entry's index to 3C8h, then its components
  // scaled by level / 63; one level at each refresh.
  pc::Time previous = lines[at - 1].time;
  for (int level = 63; level >= 0; --level) {
    const pc::Time start = lines[at].time;
    if (level == 63) {
      EXPECT_LT(start - previous, pc::kMillisecond) << "the first level follows the read at once";
    } else if (level == 62) {
      EXPECT_LE(start - previous, pc::kSecond / 70 + pc::kMillisecond) << "the first wait ends at the next retrace";
    } else {
      EXPECT_NEAR(double(start - previous), 1e9 / 70, 1e6) << level;
    }
    previous = start;
    for (int entry = 0; entry < 64; ++entry, at += 4) {
      ASSERT_TRUE(lines[at].Is("out", "03C8", Hex2(entry))) << level << " " << entry;
      for (int c = 0; c < 3; ++c) {
        ASSERT_TRUE(lines[at + 1 + c].Is("out", "03C9", Hex2(stored[size_t(entry * 3 + c)] * level / 63)))
            << level << " " << entry << " " << c;
      }
    }
  }
  EXPECT_NE(stored, std::vector<int>(stored.size(), 0)) << "the text colours were there to fade";
}

TEST(HardwareTrace, TracingChangesNothingTheProgramMakes) {
  const fs::path dir = support::ProcessScratch() / "hardware_trace_same";
  fs::create_directories(dir);
  auto run = [&](bool traced) {
    host::Options options;
    options.headless = true;
    options.keys = host::ParseKeyScript("1").keys;
    options.machine.stopAt = 5 * pc::kSecond;
    const std::string name = traced ? "traced" : "plain";
    options.wav = dir / (name + ".wav");
    options.shots = {{pc::kSecond * 5 / 2, dir / (name + ".png")}};
    if (traced) options.trace.emplace().file = dir / "trace.tsv";
    StandInMusicHost machineHost(options);
    EXPECT_EQ(host::RunOnMachine(host::MakeConfig(options, pc::Pacing::Headless, INTRO_SOURCE_DIR "/music"),
                                 machineHost, intro::Main),
              0);
    auto read = [](const fs::path& file) {
      std::ifstream in(file, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    return read(*options.wav) + read(options.shots[0].file);
  };
  const std::string plain = run(false);
  EXPECT_GT(plain.size(), 100000u);
  EXPECT_EQ(run(true), plain);
  EXPECT_GT(fs::file_size(dir / "trace.tsv"), 0u);
}

// The card's part of a run that plays the music: the ports of the card, the
// first DMA controller and its page registers, the interrupt controllers.
TracedRun RunWithCard(const std::string& name, pc::SoundCardType card) {
  const fs::path file = support::ProcessScratch() / ("hardware_trace_card_" + name + ".tsv");
  host::Options options;
  options.headless = true;
  options.keys = host::ParseKeyScript(kMenuThenEsc).keys;
  options.machine.stopAt = 60 * pc::kSecond;
  options.machine.soundCard.type = card;
  options.trace.emplace();
  options.trace->file = file;
  options.trace->ports = *host::ParsePortRanges("0-F,80-8F,20-21,A0-A1,220-22F");
  options.trace->foldPolls = true;
  host::MachineHost machineHost(options, {});
  TracedRun run;
  run.exitCode = host::RunOnMachine(
      host::MakeConfig(options, pc::Pacing::Headless, INTRO_SOURCE_DIR "/music"), machineHost, intro::Main);
  run.lines = ReadTrace(file);
  return run;
}

// "port=value" of the writes in [from, to) to the card and the DMA
// controller; the clock's ends of interrupt meanwhile are left out.
std::vector<std::string> Writes(const std::vector<TraceLine>& lines, size_t from, size_t to) {
  std::vector<std::string> writes;
  for (size_t i = from; i < to && i < lines.size(); ++i) {
    const TraceLine& line = lines[i];
    if (line.kind == "out" && line.where != "0020" && line.where != "00A0") {
      writes.push_back(line.where + "=" + line.value);
    }
  }
  return writes;
}

size_t FindLine(const std::vector<TraceLine>& lines, size_t from, std::string_view kind, std::string_view where,
                std::string_view value) {
  for (size_t i = from; i < lines.size(); ++i) {
    if (lines[i].Is(kind, where, value)) return i;
  }
  return lines.size();
}

std::vector<std::string> Dsp(std::initializer_list<const char*> bytes) {
  std::vector<std::string> writes;
  for (const char* byte : bytes) writes.push_back(std::string("022C=") + byte);
  return writes;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// StopDsp: halt and leave auto-init on both paths, reset the DSP, and the
// 8-bit channel's number itself to the single mask register.
const std::vector<std::string> kStopDsp =
    Dsp({"D0", "D9", "D0", "D0", "DA", "D0"}) + std::vector<std::string>{"0226=01", "0226=00", "000A=01"};
const std::vector<std::string> kResetDsp{"0226=01", "0226=00"};

struct CardCase {
  const char* name;
  pc::SoundCardType card;
  std::vector<std::string> rate;    // what sets the rate, after the second reset
  std::vector<std::string> direct;  // before the DMA programming
  std::vector<std::string> start;   // the auto-init start for one block
};

class CardStart : public testing::TestWithParam<CardCase> {};

// SetupOutput, ProgramDma over the ring and the auto-init start, as a
// 16-series card takes them (45454 Hz stereo: 16 blocks of 1300 bytes) and
// as an 8-bit stereo card does (clamped to 22050 Hz, played at 22727: 32
// blocks of 650 bytes, the time constant for twice the rate, the stereo and
// filter bits of the mixer chip set one after the other).
TEST_P(CardStart, ResetRateDmaAndTheAutoInitStart) {
  const CardCase& c = GetParam();
  const TracedRun run = RunWithCard(c.name, c.card);
  EXPECT_EQ(run.exitCode, 0);
  const auto& lines = run.lines;
  const size_t mode = FindLine(lines, 0, "out", "000B", "59");   // channel 1, auto-init, read from memory
  ASSERT_LT(mode, lines.size());
  // SetupOutput begins by reading both acknowledge ports.
  size_t setup = mode;
  while (setup > 0 && !lines[setup].Is("in", "022F", "FF")) --setup;
  ASSERT_GT(setup, 0u);
  EXPECT_EQ(lines[setup - 1].kind + lines[setup - 1].where, "in022E");
  const size_t startEnd = FindLine(lines, mode, "irq", "0F", "07");
  // The address and page bytes depend on where DOS put the ring; they are checked below.
  const std::vector<std::string> expected =
      kStopDsp + kResetDsp + c.rate + Dsp({"D1"}) + c.direct +
      std::vector<std::string>{"000A=05", "000C=00", "000B=59"} + Writes(lines, mode + 1, mode + 4) +
      std::vector<std::string>{"0003=3F", "0003=51", "000A=01"} + c.start;
  EXPECT_EQ(Writes(lines, setup, startEnd), expected);
  // The ring lies within one 64K page: its 20800 bytes from the address programmed.
  const int low = std::stoi(lines[mode + 1].value, nullptr, 16) | std::stoi(lines[mode + 2].value, nullptr, 16) << 8;
  EXPECT_EQ(lines[mode + 3].where, "0083") << "channel 1's page register";
  EXPECT_LE(low + 20800, 0x10000);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardStart,
    testing::Values(
        CardCase{"Sixteen", pc::SoundCardType::Sb16, Dsp({"41", "B1", "8E"}), {}, Dsp({"C6", "20", "13", "05"})},
        CardCase{"StereoEightBit", pc::SoundCardType::SbPro,
                 Dsp({"40", "EA"}) + std::vector<std::string>{"0224=0E", "0224=0E", "0225=13", "0224=0E", "0224=0E",
                                                              "0225=33"},
                 Dsp({"10", "80"}), Dsp({"48", "89", "02", "90"})}),
    [](const testing::TestParamInfo<CardCase>& param) { return std::string(param.param.name); });

TEST(HardwareTrace, TheSoundInterruptAcknowledgesTheCardThenTheSlaveThenTheMaster) {
  const TracedRun run = RunWithCard("interrupt", pc::SoundCardType::Sb16);
  const auto& lines = run.lines;
  // From the start of playback on (detection's trial interrupts before it end otherwise).
  const size_t started = FindLine(lines, 0, "out", "022C", "C6");
  int interrupts = 0, blocks = 0;
  for (size_t i = started; i + 5 < lines.size(); ++i) {
    // Each interrupt follows the block the card has just taken from the ring.
    if (lines[i].kind == "dma") {
      EXPECT_TRUE(lines[i].Is("dma", "01", "0514")) << i;
      ++blocks;
    }
    if (!lines[i].Is("irq", "0F", "07")) continue;
    ++interrupts;
    ASSERT_EQ(blocks, interrupts) << i;
    ASSERT_TRUE(lines[i + 1].Is("in", "022E", "7F")) << i;
    ASSERT_TRUE(lines[i + 2].Is("out", "00A0", "20")) << i;
    ASSERT_TRUE(lines[i + 3].Is("eoi", "00A0", "--")) << "line 7 is the master's: the slave has none in service";
    ASSERT_TRUE(lines[i + 4].Is("out", "0020", "20")) << i;
    ASSERT_TRUE(lines[i + 5].Is("eoi", "0020", "07")) << i;
  }
  // About 35 interrupts a second, from the start of the music to the end of scene A.
  EXPECT_GT(interrupts, 35 * 20);

  // At the end StopDsp's bytes, after which the card interrupts no more.
  size_t last = lines.size();
  while (last > 0 && !lines[last - 1].Is("irq", "0F", "07")) --last;
  const size_t stop = FindLine(lines, last, "out", "022C", "D0");
  ASSERT_LT(stop, lines.size());
  std::vector<std::string> after = Writes(lines, stop, lines.size());
  after.resize(std::min(after.size(), kStopDsp.size()));
  EXPECT_EQ(after, kStopDsp);
}
}  // namespace
