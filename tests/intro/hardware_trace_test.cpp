// The intro's talk with the hardware, read from the trace file of a real
// headless run: the port sequences its steps must produce, in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/machine_host.h"
#include "host/core/options.h"
#include "intro/intro.h"
#include "pc/vga_card.h"
#include "player/order_position.h"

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

// Nothing plays music yet in these runs, so the host stands in for it: a
// while after the scenes have begun, the order position reaches scene A's
// end. The runs type ESC during scene A, so that the show ends after it.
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
  const fs::path file = fs::path(testing::TempDir()) / ("hardware_trace_" + name + ".tsv");
  host::Options options;
  options.headless = true;
  options.keys = host::ParseKeyScript(kMenuThenEsc).keys;
  options.until = 60 * pc::kSecond;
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
  const fs::path dir = fs::path(testing::TempDir()) / "hardware_trace_same";
  fs::create_directories(dir);
  auto run = [&](bool traced) {
    host::Options options;
    options.headless = true;
    options.keys = host::ParseKeyScript("1").keys;
    options.until = 5 * pc::kSecond;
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

}  // namespace
