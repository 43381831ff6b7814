// Headless runs of a small stand-in program: the same options give the same
// bytes, the exports keep picture and sound on one clock, shots show the
// refresh that was on the screen, and key scripts drive the program.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "host/exports/subprocess.h"
#include "host/exports/video_export.h"
#include "host/run/fading_end.h"
#include "host/run/machine_host.h"
#include "host/view/frame_renderer.h"
#include "pc/audio.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "support/fake_program.h"
#include "support/read_file.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

using support::ReadFile;


// Runs small programs on the virtual machine without a window, through RunFake or a subclass of
// MachineHost, and reads back what they left: pictures, sound, text screens, console and exit
// code. The readers at the top undo the file formats. The fake program changes its colour with the
// refreshes, so a pixel's colour tells which refresh a picture shows. The fade tests run the same
// program a second time, on to 1 s, and compare the faded sound with that run sample by sample.
uint32_t Be32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
         uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

// An RGB PNG of unfiltered rows, as the shots are written, read back.
struct DecodedPng {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::string chunks;   // the chunk types in order
};

// Walks the chunks behind the 8-byte signature. Each has a 4-byte length, a 4-byte type, its data
// and a 4-byte CRC, so it takes 12 bytes more than its data. The data of the IDAT chunks are
// joined before they are inflated, because PNG lets one zlib stream run over several of them.
DecodedPng DecodePng(const std::string& file) {
  DecodedPng png;
  std::string idat;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = Be32(file, at);
    const std::string type = file.substr(at + 4, 4);
    const std::string data = file.substr(at + 8, length);
    // The CRC covers the type and the data but not the length field, hence the start at 4 and the
    // 4 bytes more.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), length + 4);
    EXPECT_EQ(Be32(file, at + 8 + length), uint32_t(crc)) << type;
    png.chunks += type + " ";
    if (type == "IHDR") {
      png.width = int(Be32(data, 0));
      png.height = int(Be32(data, 4));
    }
    if (type == "IDAT") idat += data;
    at += 12 + length;
  }
  // Each row has a filter byte before its pixels: 320 by 200 pixels inflate to (320 * 3 + 1) * 200
  // = 192200 bytes.
  std::vector<uint8_t> raw(size_t(png.width * 3 + 1) * size_t(png.height));
  uLongf size = uLongf(raw.size());
  EXPECT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())),
            Z_OK);
  for (int y = 0; y < png.height; ++y) {
    const uint8_t* row = &raw[size_t(y) * size_t(png.width * 3 + 1)];
    // Filter type 0 means the bytes are the pixels as they stand; with another type the copy below
    // would give wrong colours.
    EXPECT_EQ(row[0], 0);
    png.rgb.insert(png.rgb.end(), row + 1, row + 1 + png.width * 3);
  }
  return png;
}

struct Y4m {
  std::string header;
  std::vector<std::string> frames;   // the planes of each
};

// Each frame is a 6-byte marker line and its planes. In 4:2:0 the two colour planes have a quarter
// of the luma plane's size each, which makes 3/2 bytes a pixel: 640 * 400 * 3 / 2 = 384000 bytes.
Y4m ReadY4m(const std::string& file) {
  Y4m video;
  size_t at = file.find('\n');
  video.header = file.substr(0, at);
  const size_t frameBytes = size_t(kVideoWidth * kVideoHeight) * 3 / 2;
  // `at` stands on the newline that ends the header, so it first steps over that.
  for (++at; at < file.size(); at += 6 + frameBytes) {
    EXPECT_EQ(file.substr(at, 6), "FRAME\n");
    video.frames.push_back(file.substr(at + 6, frameBytes));
  }
  return video;
}

// The samples of a WAV file written by the runner (44-byte header).
std::string WavData(const std::string& file) { return file.size() < 44 ? "" : file.substr(44); }

uint8_t LumaOfRamp(int i) {
  const int r = WidenDac(fake::Red(i)), g = WidenDac(fake::Green(i)), b = WidenDac(fake::Blue(i));
  // The integer form of BT.601 luma in the limited range: black gives 16, and white gives ((220 *
  // 255 + 128) >> 8) + 16 = 235. The tests compare for equality, so the rounding must agree with
  // the exporter's.
  return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}

struct RunResult {
  int code = -1;
  std::string console;
};

RunResult RunFake(const Options& options, const std::function<void()>& program) {
  RunResult run;
  run.code = RunHeadless(options, ".", program, [&](std::string_view text) { run.console += text; });
  return run;
}

// The sound of show.y4m goes to show.wav beside it, a file the tests read though no option names
// it. The text shot at 60 s lies past the end of the runs that use these options, so it holds the
// last screen.
Options ExportingOptions(const fs::path& dir) {
  Options o;
  o.headless = true;
  o.wav = dir / "all.wav";
  o.video = dir / "show.y4m";
  o.shots = {{pc::kSecond / 10, dir / "at_0.1.png"}, {0, dir / "at_0.png"}};
  o.textShots = {{60 * pc::kSecond, dir / "after_end.txt"}};
  return o;
}

TEST(HeadlessRun, SameOptionsGiveTheSameBytes) {
  const support::ScratchDir firstDir("host_run_same_1"), secondDir("host_run_same_2");
  const fs::path first = firstDir.path(), second = secondDir.path();
  ASSERT_EQ(RunFake(ExportingOptions(first), [] { fake::Show(20); }).code, 0);
  ASSERT_EQ(RunFake(ExportingOptions(second), [] { fake::Show(20); }).code, 0);
  for (const char* name : {"all.wav", "show.y4m", "show.wav", "at_0.1.png", "at_0.png", "after_end.txt"}) {
    const std::string a = ReadFile(first / name);
    // Two empty files would agree as well, so the size is checked first.
    EXPECT_GT(a.size(), 40u) << name;
    EXPECT_TRUE(a == ReadFile(second / name)) << name << " differs between two runs";
  }
}

TEST(HeadlessRun, VideoFramesAndSoundShareOneClock) {
  const support::ScratchDir scratch("host_run_clock");
  const fs::path dir = scratch.path();
  Options o = ExportingOptions(dir);
  o.machine.stopAt = pc::kSecond / 2;
  // The show with -1 does not end by itself; the stop at half a second ends it.
  const RunResult run = RunFake(o, [] { fake::Show(-1); });
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.console, "") << "the run was stopped before the program wrote anything";

  const Y4m video = ReadY4m(ReadFile(dir / "show.y4m"));
  EXPECT_EQ(video.header, "YUV4MPEG2 W640 H400 F70:1 Ip A5:6 C420jpeg XYSCSS=420JPEG");
  ASSERT_EQ(video.frames.size(), 35u) << "half a second at 70 frames a second";
  // Frame k covers [k/70 s, (k+1)/70 s): what the screen showed then is the
  // refresh that ended at (k+1)/70 s, the program's colour k + 1.
  for (const int k : {0, 1, 6, 20, 33}) {
    EXPECT_EQ(uint8_t(video.frames[size_t(k)][0]), LumaOfRamp(k + 1)) << "frame " << k;
    // This is the last byte of the luma plane, the bottom right pixel. Together with the first it
    // catches a frame made of two refreshes.
    EXPECT_EQ(uint8_t(video.frames[size_t(k)][640 * 400 - 1]), LumaOfRamp(k + 1)) << "frame " << k;
  }

  const std::string videoSound = WavData(ReadFile(dir / "show.wav"));
  const std::string allSound = WavData(ReadFile(dir / "all.wav"));
  // A sound frame is two 16-bit samples, 4 bytes. The sound must end where picture 35 would begin.
  EXPECT_EQ(int64_t(videoSound.size()), FirstSoundFrame(35) * 4) << "exactly the sound of 35 frames";
  EXPECT_TRUE(allSound == videoSound) << "the same samples at the same places, up to the stop";
  EXPECT_NE(allSound.find_first_not_of('\0'), std::string::npos) << "the tone is in the sound";
}

TEST(HeadlessRun, ShotsShowTheRefreshOnTheScreenAtTheirTime) {
  const support::ScratchDir scratch("host_run_shots");
  const fs::path dir = scratch.path();
  Options o = ExportingOptions(dir);
  const RunResult run = RunFake(o, [] { fake::Show(20); });
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.console, "done\n");

  const DecodedPng at01 = DecodePng(ReadFile(dir / "at_0.1.png"));
  EXPECT_EQ(at01.width, 320);
  EXPECT_EQ(at01.height, 200);
  EXPECT_EQ(at01.chunks, "IHDR pHYs IDAT IEND ") << "4:3 recorded as the pixels' aspect";
  // 0.1 s lies in interval 7, whose picture the refresh ending at 8/70 s shows: colour 8.
  const std::vector<uint8_t> colour8 = {WidenDac(fake::Red(8)), WidenDac(fake::Green(8)),
                                        WidenDac(fake::Blue(8))};
  EXPECT_EQ(std::vector<uint8_t>(at01.rgb.begin(), at01.rgb.begin() + 3), colour8);
  EXPECT_EQ(std::vector<uint8_t>(at01.rgb.end() - 3, at01.rgb.end()), colour8);

  std::vector<std::string> lines;
  std::istringstream text(ReadFile(dir / "after_end.txt"));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 50u) << "25 rows of characters, then 25 of attributes";
  EXPECT_EQ(lines[0], "done" + std::string(76, ' ')) << "past the end: the screen as the program left it";
  EXPECT_EQ(lines[1], std::string(80, ' '));
  EXPECT_EQ(lines[25].size(), 160u);
  EXPECT_EQ(lines[25].substr(0, 8), "07070707");
}

// A headless host that counts the pictures it is handed; watched, it takes
// every picture and all the sound, as the window does.
class CountingHost : public MachineHost {
 public:
  // The callback keeps a reference to `console`, which must outlive the host.
  CountingHost(const Options& options, bool watched, std::string& console)
      : MachineHost(options, [&console](std::string_view text) { console += text; }), watched_(watched) {}
  void FrameReady(const pc::VgaFrame& frame) override {
    ++frames;
    // MachineHost must still get the picture, since the shots compared below come from it.
    MachineHost::FrameReady(frame);
  }
  int frames = 0;

 protected:
  bool Watched() const override { return watched_; }

 private:
  bool watched_;
};

// A headless run with shots and no video asks the machine only for the
// pictures about its shots, and for no sound without a WAV: the shots are
// those of a run that took every picture, and the program ran the same.
TEST(HeadlessRun, PicturesAndSoundNoExportNeedsAreSkippedWithoutChangingTheShots) {
  const support::ScratchDir skippingDir("host_run_skipping"), watchedDir("host_run_watched");
  auto options = [](const fs::path& dir) {
    Options o;
    o.headless = true;
    // These times are refresh boundaries, up to rounding: 0, 7/70 s and 10/70 s. A skipping run
    // that took the picture next to the right one would show here.
    o.shots = {{0, dir / "at_0.png"}, {pc::kSecond / 10, dir / "at_0.1.png"}, {pc::kSecond / 7, dir / "at_1_7.png"}};
    o.textShots = {{pc::kSecond / 10 + 1, dir / "at_0.1.txt"}, {60 * pc::kSecond, dir / "after_end.txt"}};
    return o;
  };
  auto run = [&](const fs::path& dir, bool watched, std::string& console, int& frames) {
    CountingHost host(options(dir), watched, console);
    EXPECT_EQ(host.WantsSound(), watched) << "no WAV and no video: no sound wanted";
    const int code = RunOnMachine(MakeConfig(options(dir), pc::Pacing::Headless, "."), host, [] { fake::Show(20); });
    frames = host.frames;
    return code;
  };
  std::string skippingConsole, watchedConsole;
  int skippingFrames = 0, watchedFrames = 0;
  ASSERT_EQ(run(skippingDir.path(), false, skippingConsole, skippingFrames), 0);
  ASSERT_EQ(run(watchedDir.path(), true, watchedConsole, watchedFrames), 0);
  EXPECT_EQ(skippingConsole, watchedConsole);
  EXPECT_GT(skippingFrames, 0);
  EXPECT_LT(skippingFrames, watchedFrames / 2) << "the pictures between the shots and after the last are skipped";
  for (const char* name : {"at_0.png", "at_0.1.png", "at_1_7.png", "at_0.1.txt", "after_end.txt"}) {
    const std::string a = ReadFile(skippingDir.path() / name);
    EXPECT_GT(a.size(), 40u) << name;
    EXPECT_TRUE(a == ReadFile(watchedDir.path() / name)) << name << " differs when the pictures are skipped";
  }
}

TEST(HeadlessRun, KeyScriptAnswersKeyWaitsAndEndsHopelessOnes) {
  auto readTwo = [] {
    rt::Write(std::string(1, rt::ReadKey()));
    const pc::Time before = pc::Now();
    rt::Write(std::string(1, rt::ReadKey()));
    // The first key is due at once and the second at 0.05 s. " early" is written if the second
    // comes too soon, and also if the first came too late for the comparison to mean anything.
    rt::Write(pc::Now() >= pc::kSecond / 20 && before < pc::kSecond / 20 ? " on time" : " early");
  };
  Options o;
  o.headless = true;
  o.keys = ParseKeyScript("A,@0.05:B").keys;
  RunResult run = RunFake(o, readTwo);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.console, "ab on time\n");

  // The script now has no key for the second read, which would otherwise wait for ever.
  o.keys = ParseKeyScript("A").keys;
  run = RunFake(o, readTwo);
  EXPECT_EQ(run.code, pc::kKeyWaitExitCode) << "a key wait the script cannot answer ends the run";
  EXPECT_EQ(run.console, "a\n") << "the line is ended before the machine's message";
}

std::vector<int16_t> Samples(const std::string& wavData) {
  std::vector<int16_t> samples(wavData.size() / 2);
  // WAV samples are little-endian, so the plain copy is right on a little-endian host. An odd last
  // byte is dropped.
  std::memcpy(samples.data(), wavData.data(), samples.size() * 2);
  return samples;
}

// `faded` is `whole` up to the fade before frame `end`, then `whole` fading
// linearly to nothing, then silence.
void ExpectFadedOutAt(const std::vector<int16_t>& faded, const std::vector<int16_t>& whole, int64_t end) {
  // The reference has to reach past the end. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  ASSERT_GE(int64_t(whole.size()), (end + 1) * 2);
  ASSERT_GE(int64_t(faded.size()), end * 2) << "the sound up to the end is all there";
  int loud = 0;
  for (size_t i = 0; i < faded.size(); ++i) {
    const int64_t frame = int64_t(i / 2), left = end - frame;
    // With a fade of 454 frames the gain is still 1 at 454 frames before the end, 0.5 at 227,
    // 1/454 at the last frame, and 0 from `end` on.
    const float gain = left >= kEndFadeFrames ? 1.0f : left > 0 ? float(left) / kEndFadeFrames : 0.0f;
    // Samples the reference does not have lie behind `end`, by the first check above, so silence
    // is right for them.
    const int16_t expected = i < whole.size() ? int16_t(std::lrint(float(whole[i]) * gain)) : 0;
    ASSERT_EQ(faded[i], expected) << "frame " << frame << ", " << left << " before the end";
    // Silence passes for a fade whatever the gain is. Of the 908 samples in 454 frames, more than
    // 227 must therefore be loud in the reference.
    if (left > 0 && left <= kEndFadeFrames && std::abs(whole[i]) > 1000) ++loud;
  }
  EXPECT_GT(loud, kEndFadeFrames / 2) << "the sound was not silent where it fades";
}

// The sound of `program` run on to 1 s: what a faded end is compared with.
std::vector<int16_t> SoundGoingOn(const fs::path& dir, const std::function<void()>& program) {
  Options o;
  o.headless = true;
  // This stop fades the reference too, over its last 10 ms. The ends compared with it must lie
  // well before 1 s, as those at 1/2 s and 1/3 s do.
  o.machine.stopAt = pc::kSecond;
  o.wav = dir / "going_on.wav";
  EXPECT_EQ(RunFake(o, program).code, 0);
  return Samples(WavData(ReadFile(dir / "going_on.wav")));
}

TEST(HeadlessRun, UntilFadesTheSoundOutOverItsLastTenMillisecondsInsteadOfCuttingIt) {
  const support::ScratchDir scratch("host_run_until_fade");
  const fs::path dir = scratch.path();
  Options o;
  o.headless = true;
  o.machine.stopAt = pc::kSecond / 2;
  o.wav = dir / "cut.wav";
  ASSERT_EQ(RunFake(o, [] { fake::Show(-1); }).code, 0);
  ExpectFadedOutAt(Samples(WavData(ReadFile(dir / "cut.wav"))), SoundGoingOn(dir, [] { fake::Show(-1); }),
                   SoundFrameAt(pc::kSecond / 2));
}

// Ends the program as the window does when it is closed, at a given time,
// and keeps what it would play.
class ClosingHost : public MachineHost {
 public:
  ClosingHost(const Options& options, pc::Time closeAt) : MachineHost(options, {}), closeAt_(closeAt) {}
  void PollInput() override {
    MachineHost::PollInput();
    // The end is asked for once. A poll may come later than closeAt_, so the time it really
    // happened is kept, and the fade is measured from that.
    if (!closedAt_ && pc::Now() >= closeAt_) {
      closedAt_ = pc::Now();
      RequestEnd(0);
    }
  }
  std::vector<int16_t> played;
  std::optional<pc::Time> closedAt_;

 protected:
  void PlaySound(const int16_t* interleaved, int frames) override {
    // `frames` counts pairs of left and right samples, hence the factor 2.
    played.insert(played.end(), interleaved, interleaved + ptrdiff_t(frames) * 2);
  }

 private:
  pc::Time closeAt_;
};

TEST(HeadlessRun, AnEndTheHostAsksForFadesTheSoundOutUpToThatMomentOnTheDeviceAndInTheExports) {
  const support::ScratchDir scratch("host_run_close_fade");
  const fs::path dir = scratch.path();
  Options o;
  o.headless = true;
  o.wav = dir / "closed.wav";
  ClosingHost host(o, pc::kSecond / 3);
  ASSERT_EQ(RunOnMachine(MakeConfig(o, pc::Pacing::Headless, "."), host, [] { fake::Show(-1); }), 0);
  ASSERT_TRUE(host.closedAt_);
  const std::vector<int16_t> exported = Samples(WavData(ReadFile(dir / "closed.wav")));
  EXPECT_TRUE(host.played == exported) << "the device plays what the export holds";
  ExpectFadedOutAt(exported, SoundGoingOn(dir, [] { fake::Show(-1); }), SoundFrameAt(*host.closedAt_));
}

TEST(HeadlessRun, ASignalFadesTheSoundOutUpToItsMomentInAWavToAPipe) {
  const support::ScratchDir scratch("host_run_signal_fade");
  const fs::path dir = scratch.path(), pipe = dir / "sound.pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string piped;
  // Opening a pipe waits for its other end, and a full pipe stops the writer. The reading
  // therefore needs a thread of its own, started before the run.
  std::thread reader([&] { piped = ReadFile(pipe); });
  Options o;
  o.headless = true;
  o.wav = pipe;
  // A tone, and a signal while it sounds.
  auto tone = [](bool signal) {
    // `signal` is captured by value because the returned program outlives the call that made it.
    return [signal] {
      rt::Sound(440);
      for (int i = 0; i < 10; ++i) fake::WaitRetrace();
      if (signal) std::raise(SIGTERM);
      // Without the signal nothing here ends the program; the stop at 1 s in SoundGoingOn does.
      for (;;) fake::WaitRetrace();
    };
  };
  const int code = RunFake(o, tone(true)).code;
  // The reader finishes when the run has closed its end of the pipe, and `piped` may be read only
  // after that.
  reader.join();
  EXPECT_EQ(code, 128 + SIGTERM);
  const std::vector<int16_t> faded = Samples(WavData(piped)), whole = SoundGoingOn(dir, tone(false));
  // The signal is seen at the next poll: the fade's first frame is the first changed.
  size_t first = 0;
  while (first < faded.size() && first < whole.size() && faded[first] == whole[first]) ++first;
  ASSERT_LT(first, faded.size()) << "the sound was not faded";
  // The frame 454 before the end keeps its full gain, so the first one changed has 453 left: the
  // end is its number plus 454 - 1. This counts on a sample large enough that 453/454 of it rounds
  // to another value.
  ExpectFadedOutAt(faded, whole, int64_t(first / 2) + kEndFadeFrames - 1);
}

// An exit procedure is a plain function that captures nothing, so the one it replaces is kept in a
// global.
rt::ExitProcedure g_savedExit = nullptr;
void SayUndone() {
  // ExitProc must name the earlier procedure again before this one returns, so that the chain goes
  // on from there instead of coming back here.
  rt::ExitProc = g_savedExit;
  rt::Write("undone");
}

TEST(HeadlessRun, CtrlCEndsTheProgramThroughItsExitChain) {
  Options o;
  o.headless = true;
  const RunResult run = RunFake(o, [] {
    g_savedExit = rt::ExitProc;
    rt::ExitProc = SayUndone;
    // raise returns to the program, which goes on into the endless show; the end comes at a later
    // poll of the host.
    std::raise(SIGINT);
    fake::Show(-1);
  });
  EXPECT_EQ(run.code, 128 + SIGINT);
  EXPECT_EQ(run.console, "undone\n") << "the console's open line is ended with the run";
}

TEST(HeadlessRun, ACutShortRunKeepsItsWholeShotsAndLeavesNoUnfinishedFile) {
  const support::ScratchDir scratch("host_run_cut_short");
  const fs::path dir = scratch.path();
  Options o;
  o.headless = true;
  o.wav = dir / "show.wav";
  o.video = dir / "show.y4m";
  // The first shot is due before the signal, while the second lies at a time the run does not
  // reach.
  o.shots = {{0, dir / "early.png"}, {100 * pc::kSecond, dir / "late.png"}};
  o.trace = TraceRequest{};
  o.trace->file = dir / "show.tsv";
  const RunResult run = RunFake(o, [] {
    fake::Show(5);
    std::raise(SIGTERM);
    fake::Show(-1);
  });
  EXPECT_EQ(run.code, 128 + SIGTERM);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  // The whole directory is compared, so an unfinished file left under any name would fail this.
  // With one entry expected, the unspecified order of the listing does not matter.
  EXPECT_EQ(left, std::vector<std::string>{"early.png"}) << "the shot taken is whole; the rest were under way";
}

TEST(HeadlessRun, VideoThroughFfmpegWhenItIsInstalled) {
  if (!FindOnPath("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  const support::ScratchDir scratch("host_run_ffmpeg");
  const fs::path dir = scratch.path();
  Options o;
  o.headless = true;
  o.video = dir / "show.mp4";
  ASSERT_EQ(RunFake(o, [] { fake::Show(10); }).code, 0);
  const std::string video = ReadFile(dir / "show.mp4");
  ASSERT_GT(video.size(), 1000u);
  // An MP4 file starts with the 4-byte size of its first box, and the box's type follows.
  EXPECT_EQ(video.substr(4, 4), "ftyp");
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u) << "the parts are gone once the sound joined the picture";
}

TEST(HeadlessRun, AnOutputThatCannotBeWrittenFailsTheRun) {
  Options o;
  o.headless = true;
  o.wav = "/no/such/dir/out.wav";
  EXPECT_EQ(RunFake(o, [] { fake::Show(1); }).code, 1);
  // Without this the WAV would fail the second run as well, and the lost shot would prove nothing.
  o.wav.reset();
  o.shots = {{0, "/no/such/dir/shot.png"}};
  EXPECT_EQ(RunFake(o, [] { fake::Show(1); }).code, 1) << "the program ran, but its shot is lost";
}

}  // namespace
}  // namespace host
