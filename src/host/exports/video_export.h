// A video of the show, encoded by ffmpeg when it is installed: square pixels
// at 4:3 (960 x 720 unless asked otherwise), each VGA pixel enlarged by a
// whole number, then shrunk linearly to the size, as the window shows it
// (ffmpeg's own scale filters do it on the pipe); or the VGA's own 640 x 400
// with its pixel aspect. The sound is resampled to 48000 Hz for the
// container. Without ffmpeg, or for FILE.y4m, a raw 640 x 400 y4m file is
// written beside a WAV file at the machine's own rate. Frames come at the
// VGA's 70 a second, or fewer: each then shows the VGA frame on the screen
// at its time.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/exports/export_request.h"
#include "host/exports/part_file.h"
#include "host/exports/png_writer.h"
#include "host/exports/sound_resampler.h"
#include "host/exports/subprocess.h"
#include "host/exports/wav_writer.h"
#include "host/view/frame_renderer.h"
#include "pc/vga_card.h"

namespace host {

// The pictures that go down the pipe (and into a raw y4m file).
constexpr int kVideoWidth = 640;
constexpr int kVideoHeight = 400;
// The rate of the sound in an encoded video.
constexpr int kVideoSoundRate = 48000;


// A video's size as the command line gives it, "960x720": even numbers from
// 320 x 200 to 7680 x 4320 (H.264's 4:2:0 pictures are made of 2 x 2 blocks).
struct VideoSize {
  int width = 0, height = 0;
};
std::optional<VideoSize> ParseVideoSize(std::string_view text);

// ffmpeg's filters that make the pipe's pictures `format`'s, empty for the
// VGA's own size: the whole-number enlargement of the VGA's 320 x 200 pixels
// (which the pipe holds doubled), the linear shrink, the borders.
std::string VideoFilters(const VideoFormat& format);
// The encoder's options for `file`'s format: for H.264 (.mp4, .mkv, .mov,
// .m4v) a fast preset with a quality that keeps the pixels sharp.
std::vector<std::string> EncoderArguments(const std::filesystem::path& file);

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
  bool Start(const std::filesystem::path& file, const VideoFormat& format, std::string& note,
             std::string& error);
  // The VGA's frames come in order, 0, 1, 2..., one each 1/70 s.
  void AddFrame(const pc::VgaFrame& picture);
  void AddSound(const int16_t* interleaved, int frames);
  // Writes the sound of the frames added (silence where the machine made
  // none), and finishes the file, which appears under its name only then.
  bool Finish(std::string& error);
  // Stops the export and leaves none of its files: the run was cut short.
  void Discard();

 private:
  void WriteSoundUpTo(int64_t soundFrame);
  // `frames` frames at the machine's rate into the sound file (silence for
  // null), resampled on the way when the video is encoded.
  void PutSound(const int16_t* interleaved, int64_t frames);
  bool Fail(const std::string& message);

  bool raw_ = true;
  std::filesystem::path file_;          // what the user asked for
  std::filesystem::path videoPart_;     // ffmpeg: the video before the sound joins it
  std::FILE* video_ = nullptr;          // raw: the y4m file; ffmpeg: its input pipe
  PartFile rawVideo_;                   // raw: the y4m file until it is whole
  Subprocess encoder_;
  WavWriter sound_;
  std::filesystem::path soundFile_;
  std::unique_ptr<SoundResampler> resampler_;   // encoded: to kVideoSoundRate
  std::vector<int16_t> resampled_;
  std::vector<int16_t> pendingSound_;   // made but not yet covered by a frame
  int64_t soundFrames_ = 0;             // frames of sound at the machine's rate put in the file
  int rate_ = 70;
  int64_t frames_ = 0;                  // the VGA's frames added
  std::vector<uint8_t> buffer_;
  Image image_;                         // the picture of a text-mode frame
  std::string error_;
};

}  // namespace host
