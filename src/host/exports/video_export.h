// A video of the show: 640 x 400 pictures at the VGA's 70 frames a second
// with the machine's sound, encoded by ffmpeg when it is installed, or else
// written as a raw y4m file beside a WAV file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/exports/part_file.h"
#include "host/exports/png_writer.h"
#include "host/exports/subprocess.h"
#include "host/exports/wav_writer.h"
#include "host/view/frame_renderer.h"
#include "pc/vga_card.h"

namespace host {

constexpr int kVideoWidth = 640;
constexpr int kVideoHeight = 400;

// The sound frames that play during video frame `frame` start at
// FirstSoundFrame(frame): frame k covers [k / 70 s, (k + 1) / 70 s).
int64_t FirstSoundFrame(int64_t videoFrame);

// The files a video export writes for `file`: with ffmpeg, `file` itself and
// the two parts it is made from; without it (or for FILE.y4m) the y4m file
// and the WAV file beside it.
struct VideoFiles {
  bool raw = true;
  std::filesystem::path video;          // raw: the y4m file; ffmpeg: the picture alone
  std::filesystem::path sound;          // the WAV file of the sound
  std::filesystem::path joined;         // ffmpeg: `file`, the two joined; raw: empty
};
VideoFiles VideoFilesFor(const std::filesystem::path& file, bool ffmpegInstalled);

// Whether `ffmpeg` can write a video such as `file` (by its extension) with
// the picture and the sound this export gives it: it is asked to make a
// short one in a folder of its own. False with `problem` when it cannot.
bool FfmpegCanWrite(const std::filesystem::path& ffmpeg, const std::filesystem::path& file, std::string& problem);

class VideoExport {
 public:
  VideoExport() = default;
  VideoExport(const VideoExport&) = delete;
  VideoExport& operator=(const VideoExport&) = delete;
  ~VideoExport() { Discard(); }   // one never finished leaves none of its files

  // `file` ending in .y4m asks for the raw files whatever is installed.
  // `note` tells where the output goes when that is not `file` itself.
  bool Start(const std::filesystem::path& file, PixelAspect aspect, std::string& note,
             std::string& error);
  // Frames come in order, 0, 1, 2...: the picture at 640 x 400.
  void AddFrame(const pc::VgaFrame& picture);
  void AddSound(const int16_t* interleaved, int frames);
  // Writes the sound of the frames added (silence where the machine made
  // none), and finishes the file, which appears under its name only then.
  bool Finish(std::string& error);
  // Stops the export and leaves none of its files: the run was cut short.
  void Discard();

 private:
  void WriteSoundUpTo(int64_t soundFrame);
  bool Fail(const std::string& message);

  bool raw_ = true;
  std::filesystem::path file_;          // what the user asked for
  std::filesystem::path videoPart_;     // ffmpeg: the video before the sound joins it
  std::FILE* video_ = nullptr;          // raw: the y4m file; ffmpeg: its input pipe
  PartFile rawVideo_;                   // raw: the y4m file until it is whole
  Subprocess encoder_;
  WavWriter sound_;
  std::filesystem::path soundFile_;
  std::vector<int16_t> pendingSound_;   // made but not yet covered by a frame
  int64_t frames_ = 0;                  // video frames written
  std::vector<uint8_t> buffer_;
  Image image_;                         // the picture of a text-mode frame
  std::string error_;
};

}  // namespace host
