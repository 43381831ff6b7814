// The encoded video of the real show, as ffprobe and ffmpeg read it back:
// its size, aspect and frame rate, the sound's rate, and a frame that agrees
// with the window's picture of the same moment (the window's scaler, run
// here on the shot the show took then). Skipped without ffmpeg and ffprobe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/view/frame_renderer.h"
#include "host/run/machine_host.h"
#include "host/view/picture_scaler.h"
#include "host/exports/subprocess.h"
#include "host/view/view_layout.h"
#include "support/fake_program.h"
#include "support/read_file.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

using support::ReadFile;

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Runs `command` through the shell; its standard output, or "" when it failed.
std::string Output(const std::string& command, const fs::path& scratch) {
  const fs::path out = scratch / "output.txt";
  if (std::system((command + " > " + Quote(out.string()) + " 2>/dev/null").c_str()) != 0) return "";
  return ReadFile(out);
}

bool HaveFfmpeg() { return FindOnPath("ffmpeg") && FindOnPath("ffprobe"); }

// The show, headless, with these options after the usual ones.
void RunShow(const std::string& options, const fs::path& scratch) {
  const std::string command = Quote(INTRO_PROGRAM) + " --headless --drive " + Quote(INTRO_SOURCE_DIR "/music") +
                              " --keys 1 " + options + " > /dev/null";
  ASSERT_EQ(std::system(("cd " + Quote(scratch.string()) + " && " + command).c_str()), 0) << command;
}

// "key=value" lines of a stream's entries, as ffprobe writes them.
std::string Probe(const fs::path& video, const std::string& stream, const fs::path& scratch) {
  return Output("ffprobe -v error -select_streams " + stream +
                    " -show_entries stream=width,height,sample_aspect_ratio,display_aspect_ratio,r_frame_rate,"
                    "sample_rate -of default=noprint_wrappers=1 " + Quote(video.string()),
                scratch);
}

// A picture file (a frame of the video, or a PNG shot) as RGB bytes.
std::vector<uint8_t> Rgb(const fs::path& file, const std::string& select, const fs::path& scratch) {
  const std::string bytes = Output("ffmpeg -v error -i " + Quote(file.string()) + select +
                                       " -frames:v 1 -f rawvideo -pix_fmt rgb24 -", scratch);
  return {bytes.begin(), bytes.end()};
}

// The window's picture of a 320 x 200 shot in a view of width x height at 4:3.
std::vector<uint8_t> WindowPicture(const std::vector<uint8_t>& shot, int width, int height) {
  PackedPicture picture{320, 200, std::vector<uint32_t>(320 * 200)};
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    picture.pixels[i] = 0xFF000000u | uint32_t(shot[3 * i]) << 16 | uint32_t(shot[3 * i + 1]) << 8 | shot[3 * i + 2];
  }
  const ViewLayout view = LayOutView(width, height, 320, 200, Aspect::FourThree);
  std::vector<uint32_t> surface(size_t(width) * size_t(height));
  PictureScaler scaler;
  scaler.Draw(picture, view, reinterpret_cast<uint8_t*>(surface.data()), width * 4, true);
  std::vector<uint8_t> rgb;
  for (const uint32_t pixel : surface) {
    rgb.insert(rgb.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
  }
  return rgb;
}

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / double(a.size());
}

// At 60 frames a second, output frame j at j / 60 s shows the VGA's frame of
// that moment, k = floor(j * 70 / 60): the stand-in paints the whole screen
// in colour k + 1 during frame k, so each frame's first byte tells which it shows.
TEST(VideoExport, FewerFramesEachShowTheVgaFrameOfItsTime) {
  const support::ScratchDir scratch("video_export_rate");
  Options options;
  options.headless = true;
  options.machine.stopAt = pc::kSecond / 2;
  options.video = scratch / "show.y4m";
  options.videoRate = 60;
  ASSERT_EQ(RunHeadless(options, ".", [] { fake::Show(-1); }, [](std::string_view) {}), 0);
  const std::string file = ReadFile(scratch / "show.y4m");
  const size_t headerEnd = file.find('\n') + 1;
  EXPECT_EQ(file.substr(0, headerEnd), "YUV4MPEG2 W640 H400 F60:1 Ip A5:6 C420jpeg XYSCSS=420JPEG\n");
  const size_t frameBytes = 6 + 640 * 400 * 3 / 2;
  ASSERT_EQ((file.size() - headerEnd) % frameBytes, 0u);
  ASSERT_EQ((file.size() - headerEnd) / frameBytes, 30u) << "half a second at 60 frames a second";
  for (int j = 0; j < 30; ++j) {
    const int k = j * 70 / 60, colour = k + 1;
    const int r = WidenDac(fake::Red(colour)), g = WidenDac(fake::Green(colour)), b = WidenDac(fake::Blue(colour));
    const uint8_t luma = uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    EXPECT_EQ(uint8_t(file[headerEnd + size_t(j) * frameBytes + 6]), luma) << "output frame " << j;
  }
  // The sound beside it is the machine's, at its own rate, for the whole half second.
  EXPECT_EQ(ReadFile(scratch / "show.wav").size(), 44 + size_t(FirstSoundFrame(35)) * 4);
}

TEST(VideoExport, SquarePixelsAtFourThreeAndSixtyFramesShowTheWindowsPicture) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
  const support::ScratchDir scratch("video_export_sixty");
  // Output frame 601 at 60 a second is at 10.0166... s: the VGA's frame 701.
  RunShow("--until 10.2 --video v.mp4 --video-size 960x720 --video-rate 60 --shot 10.016666667=s.png "
          "--shot 10.002=before.png --shot 10.031=after.png",
          scratch.path());
  const fs::path video = scratch / "v.mp4";
  EXPECT_EQ(Probe(video, "v", scratch.path()),
            "width=960\nheight=720\nsample_aspect_ratio=1:1\ndisplay_aspect_ratio=4:3\nr_frame_rate=60/1\n");
  EXPECT_EQ(Probe(video, "a", scratch.path()), "sample_rate=48000\nr_frame_rate=0/0\n");

  const std::vector<uint8_t> frame = Rgb(video, " -vf 'select=eq(n\\,601)'", scratch.path());
  ASSERT_EQ(frame.size(), 960u * 720 * 3);
  const std::vector<uint8_t> shot = Rgb(scratch / "s.png", "", scratch.path());
  ASSERT_EQ(shot.size(), 320u * 200 * 3);
  const double same = MeanDifference(frame, WindowPicture(shot, 960, 720));
  // What is left is the encoder's and the colour planes' (about 1.8 of 255).
  EXPECT_LT(same, 2.5) << "the frame and the window's picture of its moment";
  // The VGA frames beside it (about 4.6 away) are told apart: a frame off by
  // one, or a picture scaled otherwise, fails.
  for (const char* other : {"before.png", "after.png"}) {
    const double apart = MeanDifference(frame, WindowPicture(Rgb(scratch / other, "", scratch.path()), 960, 720));
    EXPECT_GT(apart, 1.5 * same) << other;
  }
}

TEST(VideoExport, TheSizeAndRateAskedFor) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
  const support::ScratchDir scratch("video_export_sizes");
  RunShow("--until 1 --video large.mkv --video-size 1440x1080", scratch.path());
  EXPECT_EQ(Probe(scratch / "large.mkv", "v", scratch.path()),
            "width=1440\nheight=1080\nsample_aspect_ratio=1:1\ndisplay_aspect_ratio=4:3\nr_frame_rate=70/1\n");
  // The VGA's own size keeps its pixel aspect, as a monitor showed it at 4:3.
  RunShow("--until 1 --video own.mp4 --video-size 640x400", scratch.path());
  EXPECT_EQ(Probe(scratch / "own.mp4", "v", scratch.path()),
            "width=640\nheight=400\nsample_aspect_ratio=5:6\ndisplay_aspect_ratio=4:3\nr_frame_rate=70/1\n");
}

}  // namespace
}  // namespace host
