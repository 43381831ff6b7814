// The show as a video: through ffmpeg when installed, else a y4m file beside a WAV.
#include "host/exports/video_export.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <system_error>

#include "host/exports/file_output.h"
#include "host/exports/recorder.h"
#include "host/exports/y4m_writer.h"
#include "host/view/view_layout.h"
#include "pc/audio.h"
#include "pc/vga_card.h"

namespace host {
namespace {

// Sends a show's pictures and sound to two files: y4m frames go through video_, which is a raw
// file or ffmpeg's standard input, and the sound goes to a WAV. Start chooses between the two and
// sets video_, AddFrame and AddSound feed it, and Finish evens out the lengths and, for an encoded
// video, has a second ffmpeg join the parts. The count of pictures, frames_, decides how much
// sound may be written. A null video_ means no export is running, and the first failure stays in
// error_ until Finish reports it.
std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  std::filesystem::path result = file;
  result.replace_extension();
  result += suffix;
  return result;
}

std::string LowerExtension(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // tolower is undefined for negative values, which a plain char can have in a name beyond ASCII.
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool IsVgaSize(const VideoFormat& format) { return format.width == kVideoWidth && format.height == kVideoHeight; }

// Output frames [first, end) of a video at `rate` show the VGA's frame k:
// output frame j at time j / rate shows the frame whose 1/70 s holds it.
int64_t FirstOutputFrame(int64_t vgaFrame, int rate) {
  // Division rounded up. At rate 30 against 70 Hz, frames 0, 1, 2 and 3 give 0, 1, 1 and 2: frame
  // 0 is shown as output 0, frame 1 is skipped, and frame 2 is shown as output 1.
  return (vgaFrame * rate + pc::kRefreshHz - 1) / pc::kRefreshHz;
}

// The parts beside an encoded video are ours: a message names the video asked for.
std::string NamingTheVideo(std::string message, const std::filesystem::path& part, const std::filesystem::path& file) {
  const std::string name = part.string();
  // The search goes on after the name just put in, so replaced text is not scanned again.
  for (size_t at = message.find(name); at != std::string::npos; at = message.find(name, at + file.string().size())) {
    message.replace(at, name.size(), file.string());
  }
  return message;
}

// ffmpeg gives its own reasons on standard error; the commonest, a disk
// without room, is said in our words too, naming the video asked for.
std::string EncoderFailed(const std::filesystem::path& file, const std::string& otherwise) {
  constexpr std::uintmax_t kNoRoom = 1 << 20;   // less than a few frames
  std::error_code error;
  // A bare file name has an empty parent, which space() could not look up; it means the current
  // folder.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const std::filesystem::space_info room = std::filesystem::space(folder, error);
  if (error || room.available >= kNoRoom) return otherwise;
  // The write failed inside ffmpeg, not here, so the reason has to be put into errno by hand
  // before the message is made.
  errno = ENOSPC;
  return CannotWrite(file);
}

}  // namespace

std::optional<VideoSize> ParseVideoSize(std::string_view text) {
  const size_t cross = text.find('x');
  if (cross == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view digits, int lowest, int highest) -> std::optional<int> {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Both sides must be even because yuv420p keeps one colour sample for each 2 by 2 pixels:
    // "640x480" passes, "641x480" does not. Trailing characters are refused too, as the number
    // must reach the end of its text.
    if (error != std::errc() || end != digits.data() + digits.size() || value < lowest || value > highest ||
        value % 2 != 0) {
      return std::nullopt;
    }
    return value;
  };
  const std::optional<int> width = number(text.substr(0, cross), 320, 7680);
  const std::optional<int> height = number(text.substr(cross + 1), 200, 4320);
  if (!width || !height) return std::nullopt;
  return VideoSize{*width, *height};
}

std::string VideoFilters(const VideoFormat& format) {
  // ffmpeg is already fed frames of this size, so there is nothing to scale; Start then leaves out
  // -vf.
  if (IsVgaSize(format)) return "";
  constexpr int kVgaWidth = kVideoWidth / 2, kVgaHeight = kVideoHeight / 2;
  const ViewLayout view = LayOutView(format.width, format.height, kVgaWidth, kVgaHeight, format.aspect);
  const int enlargedWidth = kVgaWidth * view.scaleX, enlargedHeight = kVgaHeight * view.scaleY;
  auto size = [](int width, int height) { return std::to_string(width) + ":" + std::to_string(height); };
  // Exact rounding: the colours stay within a step of the window's (it costs
  // a few per cent of the scaling).
  const std::string exact = "+accurate_rnd+full_chroma_int";
  // Enlarging by whole factors with neighbour sampling keeps the pixels' edges hard. Only the step
  // left over to the view's true shape is smoothed, and it is skipped when the sizes already
  // agree.
  std::string filters = "scale=" + size(enlargedWidth, enlargedHeight) + ":flags=neighbor" + exact;
  if (enlargedWidth != view.width || enlargedHeight != view.height) {
    filters += ",scale=" + size(view.width, view.height) + ":flags=bilinear" + exact;
  }
  // What the view leaves free of the asked size becomes black bars, with the picture at view.x,
  // view.y.
  if (view.width != format.width || view.height != format.height) {
    filters += ",pad=" + size(format.width, format.height) + ":" + size(view.x, view.y) + ":black";
  }
  // The aspect is already worked into the size, so the pixels are declared square; a pixel aspect
  // carried over from the y4m header would make players stretch the picture again.
  return filters + ",setsar=1";
}

std::vector<std::string> EncoderArguments(const std::filesystem::path& file) {
  const std::string extension = LowerExtension(file);
  // veryfast at quality 18 keeps the edges of the VGA's pixels (a frame within
  // about 44 dB of its source) at half the default preset's time.
  if (extension == ".mp4" || extension == ".mkv" || extension == ".mov" || extension == ".m4v") {
    return {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18"};
  }
  // For other extensions ffmpeg picks the codec that goes with the format.
  return {};
}

VideoFiles VideoFilesFor(const std::filesystem::path& file, bool ffmpegInstalled) {
  VideoFiles files;
  const bool wantsRaw = file.extension() == ".y4m" || file.extension() == ".Y4M";
  files.raw = wantsRaw || !ffmpegInstalled;
  if (files.raw) {
    // Without ffmpeg, "show.mp4" becomes "show.y4m" and "show.wav".
    files.video = wantsRaw ? file : WithSuffix(file, ".y4m");
    files.sound = WithSuffix(file, ".wav");
  } else {
    files.video = file;
    // The extension is repeated at the end because ffmpeg picks the format by it: "show.mp4" is
    // encoded as "show.mp4.video-part.mp4", with its sound in "show.mp4.sound-part.wav".
    files.video += ".video-part" + file.extension().string();
    files.sound = file;
    files.sound += ".sound-part.wav";
    files.joined = file;
  }
  return files;
}

// Asks by trying: a tiny video with sound is encoded to the same extension with the encoder
// arguments of the real export, and ffmpeg's exit status is the answer.
bool FfmpegCanWrite(const std::filesystem::path& ffmpeg, const std::filesystem::path& file, std::string& problem) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The process number keeps two programs probing at once out of each other's files.
  const fs::path folder = fs::temp_directory_path(error) / ("intro-video-probe-" + std::to_string(::getpid()));
  fs::create_directories(folder, error);
  const fs::path picture = folder / "picture.y4m", sound = folder / "sound.wav";
  const fs::path sample = folder / ("sample" + file.extension().string());
  // One black frame and its sound, as the show's export gives them.
  Image black;
  black.width = kVideoWidth;
  black.height = kVideoHeight;
  black.rgb.assign(size_t(kVideoWidth) * kVideoHeight * 3, 0);
  std::vector<uint8_t> frame;
  AppendY4mFrame(black, frame);
  const std::string header = Y4mHeader(kVideoWidth, kVideoHeight, pc::kRefreshHz, {});
  WavWriter wav;
  std::string ignored;
  bool made = WriteWholeFile(picture, header + std::string(frame.begin(), frame.end()), ignored) &&
              wav.Open(sound, pc::kAudioRate, 2, ignored);
  if (made) {
    wav.WriteSilence(FirstSoundFrame(1));
    made = wav.Close(ignored);
  }
  bool can = false;
  if (made) {
    Subprocess probe;
    std::vector<std::string> argv = {ffmpeg.string(), "-hide_banner", "-loglevel", "quiet", "-nostdin", "-y",
                                     "-f", "yuv4mpegpipe", "-i", picture.string(), "-i", sound.string(),
                                     "-map", "0:v", "-map", "1:a", "-pix_fmt", "yuv420p"};
    for (const std::string& argument : EncoderArguments(file)) argv.push_back(argument);
    argv.push_back(sample.string());
    can = probe.Start(argv, false, ignored) && probe.Finish();
  }
  // Cleared before the result is looked at, so each return below leaves no files behind.
  fs::remove_all(folder, error);
  if (!made) return true;   // no room to ask in: the export itself will tell
  if (!can) {
    problem = "ffmpeg cannot write a video with sound as " + file.filename().string() +
              " (it knows no format by that extension, or the format takes no sound); try show.mp4, show.mkv or "
              "show.y4m";
  }
  return can;
}

// Does nothing once Finish has run, since video_ is null by then.
void VideoExport::Discard() {
  if (!video_) return;
  video_ = nullptr;
  sound_.Discard();
  if (raw_) {
    rawVideo_.Discard();
    return;
  }
  // Closes the pipe and waits for ffmpeg, so that it no longer writes the part when that is
  // removed. Its result doesn't matter here.
  encoder_.Finish();
  std::error_code ignored;
  std::filesystem::remove(videoPart_, ignored);
}

int64_t FirstSoundFrame(int64_t videoFrame) {
  // The first n with n / kAudioRate >= videoFrame / kRefreshHz.
  const int64_t product = videoFrame * pc::kAudioRate;
  return (product + pc::kRefreshHz - 1) / pc::kRefreshHz;
}

bool VideoExport::Start(const std::filesystem::path& file, const VideoFormat& format, std::string& note,
                        std::string& error) {
  file_ = file;
  rate_ = format.rate;
  const std::optional<std::filesystem::path> ffmpeg = FindOnPath("ffmpeg");
  const VideoFiles files = VideoFilesFor(file, ffmpeg.has_value());
  raw_ = files.raw;
  soundFile_ = files.sound;
  const std::string header =
      Y4mHeader(kVideoWidth, kVideoHeight, rate_, PixelAspectOf(kVideoWidth, kVideoHeight, format.aspect));
  if (raw_) {
    const std::filesystem::path& y4m = files.video;
    // The note is for a file other than the one asked for; a .y4m that was asked for gets none.
    if (y4m != file) {
      note = "ffmpeg is not installed: the video goes to " + y4m.string() + " and its sound to " +
             soundFile_.string();
    }
    if (!rawVideo_.Open(y4m, error)) return false;
    video_ = rawVideo_.Stream();
  } else {
    // The picture is encoded while the show runs; the sound, kept in a WAV
    // file meanwhile, joins it when the show is over.
    videoPart_ = files.video;
    // The frames come on standard input ("-i -") at the VGA's own doubled size; any scaling is
    // left to ffmpeg's filters below.
    std::vector<std::string> argv = {ffmpeg->string(), "-hide_banner", "-loglevel", "error", "-y", "-f",
                                     "yuv4mpegpipe", "-i", "-", "-an"};
    if (const std::string filters = VideoFilters(format); !filters.empty()) {
      argv.insert(argv.end(), {"-vf", filters});
    }
    argv.insert(argv.end(), {"-pix_fmt", "yuv420p"});
    for (const std::string& argument : EncoderArguments(file)) argv.push_back(argument);
    argv.push_back(videoPart_.string());
    if (!encoder_.Start(argv, true, error)) return false;
    video_ = encoder_.Input();
    // Exists only for an encoded video; PutSound and Finish tell by it whether the sound needs
    // converting.
    resampler_ = std::make_unique<SoundResampler>(pc::kAudioRate, kVideoSoundRate, 2);
  }
  // The stream header has to come before the first frame, so it is written here and AddFrame
  // writes frames alone.
  if (std::fwrite(header.data(), 1, header.size(), video_) != header.size()) {
    error = "cannot write the video: " + file.string();
    return false;
  }
  if (sound_.Open(soundFile_, raw_ ? pc::kAudioRate : kVideoSoundRate, 2, error)) return true;
  if (!raw_) error = NamingTheVideo(error, soundFile_, file_);
  return false;
}

bool VideoExport::Fail(const std::string& message) {
  // Later failures often follow from the first, so only the first message is kept.
  if (error_.empty()) error_ = message;
  return false;
}

void VideoExport::AddFrame(const pc::VgaFrame& picture) {
  if (!video_) return;
  // The range is empty when the video's rate is below the refresh and this picture falls between
  // two output frames; it holds several when the rate is above it. An empty range skips the
  // drawing as well.
  const int64_t first = FirstOutputFrame(frames_, rate_), end = FirstOutputFrame(frames_ + 1, rate_);
  ++frames_;
  if (end > first) {
    // Mode 13h is written straight from its pixels and palette, each pixel doubled both ways;
    // other modes are first rendered to an RGB image.
    if (picture.mode == 0x13) {
      buffer_.resize(Y4mFrameBytes(kVideoWidth, kVideoHeight));
      WriteY4mFrameDoubled(picture.graphics.data(), kVideoWidth / 2, kVideoHeight / 2, DacColours(picture),
                           buffer_.data());
    } else {
      buffer_.clear();
      RenderFixedSize(picture, image_);
      AppendY4mFrame(image_, buffer_);
    }
    for (int64_t frame = first; frame < end; ++frame) {
      if (std::fwrite(buffer_.data(), 1, buffer_.size(), video_) != buffer_.size()) {
        Fail(raw_ ? CannotWrite(file_) : EncoderFailed(file_, "ffmpeg stopped taking the video for " + file_.string()));
      }
    }
  }
  // Called even when the picture gave no output frame: the time has passed all the same, and its
  // sound is due.
  WriteSoundUpTo(FirstSoundFrame(frames_));
}

void VideoExport::AddSound(const int16_t* interleaved, int frames) {
  pendingSound_.insert(pendingSound_.end(), interleaved, interleaved + size_t(frames) * 2);
  // Sound that runs ahead of the pictures waits in pendingSound_ until AddFrame catches up, so the
  // sound never gets longer than the picture.
  WriteSoundUpTo(FirstSoundFrame(frames_));
}

void VideoExport::WriteSoundUpTo(int64_t soundFrame) {
  const int64_t wanted = soundFrame - soundFrames_;
  const int64_t available = int64_t(pendingSound_.size() / 2);
  // If 500 frames are due and 300 are waiting, 300 go out; soundFrames_ moves on by those 300
  // alone, so the other 200 are still due at the next call.
  const int64_t take = std::min(wanted, available);
  if (take <= 0) return;
  PutSound(pendingSound_.data(), take);
  pendingSound_.erase(pendingSound_.begin(), pendingSound_.begin() + std::ptrdiff_t(take * 2));
}

void VideoExport::PutSound(const int16_t* interleaved, int64_t frames) {
  // Counted at the machine's rate even when the file gets another, because FirstSoundFrame works
  // in that rate. A null `interleaved` stands for silence.
  soundFrames_ += frames;
  if (!resampler_) {
    if (interleaved) {
      sound_.Write(interleaved, frames);
    } else {
      sound_.WriteSilence(frames);
    }
    return;
  }
  resampled_.clear();
  if (interleaved) {
    resampler_->Convert(interleaved, frames, resampled_);
  } else {
    // Silence goes through the converter too. Zeros written straight to the file would land ahead
    // of sound the converter still holds back, and would be missing from the length it works out
    // at the end.
    const std::vector<int16_t> silence(size_t(frames) * 2, 0);
    resampler_->Convert(silence.data(), frames, resampled_);
  }
  sound_.Write(resampled_.data(), int64_t(resampled_.size() / 2));
}

bool VideoExport::Finish(std::string& error) {
  // Nothing is running, so this only repeats how the export ended; a second call does no work.
  if (!video_) return error_.empty();
  const int64_t total = FirstSoundFrame(frames_);
  WriteSoundUpTo(total);
  // Sound that falls short of the last picture is filled up with silence, while sound waiting
  // beyond that point is left out, so both parts end together.
  if (total > soundFrames_) PutSound(nullptr, total - soundFrames_);
  if (resampler_) {
    resampled_.clear();
    // The converter's tail has to be in the WAV before it is closed.
    resampler_->Finish(resampled_);
    sound_.Write(resampled_.data(), int64_t(resampled_.size() / 2));
  }
  std::error_code ignoredError;
  std::string soundError;
  // Closed before the join below, which reads this file from disk.
  if (!sound_.Close(soundError)) Fail(raw_ ? soundError : NamingTheVideo(soundError, soundFile_, file_));
  if (raw_) {
    video_ = nullptr;
    // Both files or neither: a picture without its sound is no video.
    std::string videoError;
    if (!error_.empty()) {
      rawVideo_.Discard();
    } else if (!rawVideo_.Commit(videoError)) {
      Fail(videoError);
    }
    // The WAV was closed under its own name already, so a failure of the picture has to take it
    // away again.
    if (!error_.empty()) std::filesystem::remove(soundFile_, ignoredError);
  } else {
    video_ = nullptr;
    // Ends ffmpeg's input and waits until the video part is complete; the join must not start
    // earlier.
    if (!encoder_.Finish()) Fail(EncoderFailed(file_, "ffmpeg could not encode " + file_.string()));
    if (error_.empty()) {
      const std::optional<std::filesystem::path> ffmpeg = FindOnPath("ffmpeg");
      // Joined under the part's name, which keeps the extension ffmpeg
      // goes by, and renamed when it is whole.
      const std::filesystem::path joined = PartNameFor(file_);
      Subprocess mux;
      std::vector<std::string> argv = {
          ffmpeg ? ffmpeg->string() : "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i",
          videoPart_.string(), "-i", soundFile_.string(), "-map", "0:v", "-map", "1:a", "-c:v", "copy"};
      // A file for the web plays before it has all arrived.
      const std::string extension = LowerExtension(file_);
      if (extension == ".mp4" || extension == ".mov" || extension == ".m4v") {
        argv.insert(argv.end(), {"-movflags", "+faststart"});
      }
      argv.push_back(joined.string());
      std::string startError;
      if (!mux.Start(argv, false, startError)) {
        Fail(startError);
      } else if (!mux.Finish()) {
        Fail(EncoderFailed(file_, "ffmpeg could not add the sound to " + file_.string()));
      } else if (std::rename(joined.c_str(), file_.c_str()) != 0) {
        Fail(CannotWrite(file_));
      }
      // After a successful rename nothing has this name any more and the call does nothing; after
      // a failure it clears what ffmpeg left.
      std::filesystem::remove(joined, ignoredError);
    }
    // Both parts go whether or not the join worked, since they serve only to make the video.
    std::filesystem::remove(videoPart_, ignoredError);
    std::filesystem::remove(soundFile_, ignoredError);
  }
  error = error_;
  return error_.empty();
}

}  // namespace host
