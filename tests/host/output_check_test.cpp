// Outputs checked before the run: no file written by two outputs, the video's
// own files included; and what a text shot of a graphics screen tells.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/exports/recorder.h"
#include "host/run/output_check.h"
#include "support/case_name.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// One command line and what the check should say about it. ffmpegInstalled is handed in and not
// probed, so the result does not depend on the machine that runs the tests.
struct SharedCase {
  std::string name;
  std::vector<std::string_view> args;
  bool ffmpegInstalled;
  std::string says;   // empty: no file is shared
};

// Carries only the parameter. Its cases are registered under the prefix Cases/, which keeps them
// apart from the plain TEST further down that uses the same suite name.
class SharedOutputFiles : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedOutputFiles, AreFoundBeforeTheRun) {
  const ParsedCommandLine parsed = ParseCommandLine(GetParam().args);
  ASSERT_FALSE(parsed.exitCode) << parsed.message;
  const std::optional<std::string> shared = FindSharedOutputFile(parsed.options, GetParam().ffmpegInstalled);
  if (GetParam().says.empty()) {
    // The streamed value is evaluated only when the expectation fails, that is when shared holds a
    // message, so an empty optional is not dereferenced.
    EXPECT_FALSE(shared) << *shared;
  } else {
    ASSERT_TRUE(shared);
    EXPECT_NE(shared->find(GetParam().says), std::string::npos) << *shared;
  }
}

// A raw .y4m video writes its sound to a .wav of the same stem, and so does an .mp4 when ffmpeg is
// absent: a.y4m brings a.wav, which clashes with --wav a.wav. With ffmpeg, s.mp4 brings no such
// file. Two spellings of one path count as one file, as a.png and ./a.png do, and the message
// there shows the later spelling.
INSTANTIATE_TEST_SUITE_P(
    Cases, SharedOutputFiles,
    testing::Values(
        SharedCase{"WavIsTheVideo", {"--wav", "w.wav", "--video", "w.wav"}, true, "--wav and --video would both write w.wav"},
        SharedCase{"WavIsTheSoundBesideARawVideo", {"--wav", "s.wav", "--video", "s.y4m"}, true,
                   "--wav and --video would both write s.wav"},
        SharedCase{"WavIsTheSoundBesideAVideoWithoutFfmpeg", {"--wav", "s.wav", "--video", "s.mp4"}, false,
                   "would both write s.wav"},
        SharedCase{"WavBesideAVideoThroughFfmpeg", {"--wav", "s.wav", "--video", "s.mp4"}, true, ""},
        SharedCase{"ShotIsTheVideo", {"--shot", "1=v.png", "--video", "v.png"}, true,
                   "--shot and --video would both write v.png"},
        SharedCase{"TwoShotsOneFileWrittenTwoWays", {"--shot", "1=a.png", "--shot", "2=./a.png"}, true,
                   "two --shot options would both write ./a.png"},
        SharedCase{"TextShotIsTheWav", {"--text-shot", "1=x.wav", "--wav", "./x.wav"}, true,
                   "--text-shot and --wav would both write"},
        SharedCase{"TraceIsTheSoundBesideARawVideo", {"--trace", "t.wav", "--video", "t.y4m"}, true,
                   "--video and --trace would both write t.wav"},
        SharedCase{"AllApart", {"--shot", "1=a.png", "--shot", "2=b.png", "--wav", "a.wav", "--video", "a.y4m"},
                   true, "would both write a.wav"},
        SharedCase{"AllApartIndeed", {"--shot", "1=a.png", "--text-shot", "2=a.txt", "--wav", "b.wav", "--video",
                                      "a.y4m"}, false, ""}),
    support::NameOfCase<SharedCase>);

// Every option that writes a file, each naming one and the same file: any
// two of them (one given twice, where it may be) are refused, naming both.
TEST(SharedOutputFiles, EveryOutputPairedWithEveryOtherIsRefused) {
  struct Output {
    std::string_view option;
    std::string value;   // the file is "same.png", which every output may be named
    bool repeats;
  };
  const std::vector<Output> outputs = {{"--shot", "1=same.png", true},
                                       {"--text-shot", "1=same.png", true},
                                       {"--wav", "same.png", false},
                                       {"--video", "same.png", false},
                                       {"--trace", "same.png", false}};
  for (size_t a = 0; a < outputs.size(); ++a) {
    // Starting b at a tries each pair once, in table order. The message names the options in that
    // order too, whatever the command line's order: in the cases above, --trace given before
    // --video is still reported as "--video and --trace".
    for (size_t b = a; b < outputs.size(); ++b) {
      // The parser itself refuses a second --wav, so pairing it with itself would not get as far
      // as the check.
      if (a == b && !outputs[a].repeats) continue;
      const std::vector<std::string_view> args = {outputs[a].option, outputs[a].value, outputs[b].option,
                                                  outputs[b].value};
      SCOPED_TRACE(std::string(outputs[a].option) + " and " + std::string(outputs[b].option));
      const ParsedCommandLine parsed = ParseCommandLine(args);
      ASSERT_FALSE(parsed.exitCode) << parsed.message;
      const std::optional<std::string> shared = FindSharedOutputFile(parsed.options, true);
      ASSERT_TRUE(shared);
      const std::string who = a == b ? "two " + std::string(outputs[a].option) + " options"
                                     : std::string(outputs[a].option) + " and " + std::string(outputs[b].option);
      EXPECT_EQ(*shared, who + " would both write same.png: give each output a file of its own");
    }
  }
}

TEST(TextShot, OfAGraphicsScreenWritesTheTextMemoryAndSaysSo) {
  const fs::path file = support::ProcessScratch() / "text_shot_in_graphics.txt";
  ExportRequest request;
  request.textShots = {{0, file}};
  Recorder recorder(request);
  std::string error;
  std::vector<std::string> notes, errors;
  ASSERT_TRUE(recorder.Start(error, notes)) << error;
  auto frame = std::make_unique<pc::VgaFrame>();
  frame->mode = 0x13;
  frame->text[0] = 'A';
  // No frame was handed over before this, so Finish has to take the shot that was due at 0 s,
  // using this last frame at 0.1 s.
  recorder.Finish(pc::kSecond / 10, *frame, errors);
  // Graphics mode is reported as a note and not as an error, and the file is still written.
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(recorder.Notes().size(), 1u);
  EXPECT_NE(recorder.Notes()[0].find("the screen was in graphics mode at 0 s: " + file.string()), std::string::npos)
      << recorder.Notes()[0];
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  // substr on an empty line gives an empty string, so a file that is missing or empty fails this
  // comparison and does not crash the test.
  EXPECT_EQ(first.substr(0, 1), "A") << "what the text memory holds";
}

}  // namespace
}  // namespace host
