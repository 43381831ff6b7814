// A run's exports on one clock of 1/70 s intervals: shots, text shots, the WAV, the video.
#include "host/exports/recorder.h"

#include <algorithm>
#include <numeric>

#include "host/exports/file_output.h"
#include "host/exports/seconds.h"
#include "host/exports/subprocess.h"
#include "host/exports/text_shot.h"
#include "pc/audio.h"

namespace host {

namespace {

// Turns a run's VGA frames and sound into files by settling numbered intervals in order. OnFrame
// keeps the newest frame and settles the intervals before the one it closes; Resolve then writes
// the shots due and adds a video frame. Finish settles the rest with the final screen and closes
// the outputs, while Abandon drops the unfinished ones. They share nextInterval_, which only
// grows. Start has to come before the first frame or sound, because the WAV is opened and video_
// is made there.
constexpr uint8_t kTextMode = 0x03;

}  // namespace

int64_t IntervalAt(pc::Time at) { return at * pc::kRefreshHz / pc::kSecond; }

PixelAspect PixelAspectOf(int width, int height, Aspect aspect) {
  if (aspect == Aspect::Square) return {};
  // A pixel of a w x h picture shown at 4:3 is (4 / w) / (3 / h) as wide as tall.
  const int across = 4 * height, down = 3 * width;
  // For 320x200 this is 800 / 960, with common divisor 160, so 5/6: pixels narrower than tall.
  // 720x400 gives 20/27.
  const int common = std::gcd(across, down);
  return {across / common, down / common};
}

Recorder::Recorder(ExportRequest request) : request_(std::move(request)) {
  // A WAV alone does not count: the picture methods then return early, and only the sound is
  // handled.
  active_ = !request_.shots.empty() || !request_.textShots.empty() || request_.video;
}

bool Recorder::Start(std::string& error, std::vector<std::string>& notes) {
  if (request_.wav && !wav_.Open(*request_.wav, pc::kAudioRate, 2, error)) return false;
  if (request_.video) {
    video_ = std::make_unique<VideoExport>();
    std::string note;
    if (!video_->Start(*request_.video, request_.videoFormat, note, error)) return false;
    if (!note.empty()) notes.push_back(note);
  }
  return true;
}

void Recorder::OnFrame(const pc::VgaFrame& frame) {
  if (!active_) return;
  // The frame closes the interval that ends at the boundary nearest its time
  // (the retrace falls on a boundary, give or take the rounding of a
  // nanosecond), so every interval before that one is settled.
  const int64_t closes = (frame.time * pc::kRefreshHz + pc::kSecond / 2) / pc::kSecond - 1;
  // Settled intervals show the frame kept before this one. After a frame that closed 10, one that
  // closes 13 settles 10, 11 and 12 with the older picture and leaves 13 open. Before any frame is
  // kept, the new one stands in.
  while (nextInterval_ < closes) {
    Resolve(nextInterval_, latest_ ? *latest_ : frame);
    ++nextInterval_;
  }
  if (!latest_) latest_ = std::make_unique<pc::VgaFrame>();
  *latest_ = frame;
}

bool Recorder::WantsPictures(pc::Time now) const {
  if (!active_) return false;
  if (video_) return true;
  // This must round exactly as OnFrame does, or the frame a shot needs would be refused. Refused
  // frames leave gaps that are settled with another picture, but no shot falls in those.
  const int64_t closes = (now * pc::kRefreshHz + pc::kSecond / 2) / pc::kSecond - 1;
  auto closed = [closes](const TimedFile& shot) { return IntervalAt(shot.at) == closes; };
  return std::any_of(request_.shots.begin(), request_.shots.end(), closed) ||
         std::any_of(request_.textShots.begin(), request_.textShots.end(), closed);
}

void Recorder::OnSound(const int16_t* interleaved, int frames) {
  if (wav_.IsOpen()) wav_.Write(interleaved, frames);
  if (video_) video_->AddSound(interleaved, frames);
}

void Recorder::Resolve(int64_t interval, const pc::VgaFrame& picture) {
  TakeShots(interval, picture, std::nullopt);
  // Each settled interval adds one video frame, even when the picture repeats, which keeps the
  // video in step with the sound.
  if (video_) video_->AddFrame(picture);
}

void Recorder::TakeShots(int64_t interval, const pc::VgaFrame& picture, std::optional<pc::Time> runEnd) {
  const bool afterEnd = runEnd.has_value();
  auto due = [&](const TimedFile& shot) {
    const int64_t at = IntervalAt(shot.at);
    // After the end, `interval` is the first one the run did not reach, so every shot from there
    // on is due at once.
    return afterEnd ? at >= interval : at == interval;
  };
  for (const TimedFile& shot : request_.shots) {
    if (!due(shot)) continue;
    RenderFrame(picture, kWideCell, image_);
    std::string error;
    // A failed shot is kept as an error line and the run goes on; Finish hands the lines over.
    if (!WritePng(shot.file, image_, PixelAspectOf(image_.width, image_.height, request_.aspect), error)) Error(error);
  }
  for (const TimedFile& shot : request_.textShots) {
    if (!due(shot)) continue;
    std::string error;
    if (!WriteWholeFile(shot.file, FormatTextShot(picture), error)) Error(error);
    if (picture.mode != kTextMode) {
      notes_.push_back("the screen was in graphics mode at " + FormatSeconds(shot.at) + " s: " + shot.file.string() +
                       " holds what the text memory held then");
    }
  }
  if (afterEnd) {
    for (const auto* list : {&request_.shots, &request_.textShots}) {
      for (const TimedFile& shot : *list) {
        if (due(shot)) {
          notes_.push_back("the run ended at " + FormatSeconds(*runEnd) + " s, before " +
                           FormatSeconds(shot.at) + " s: " + shot.file.string() +
                           " shows the screen as it ended");
        }
      }
    }
  }
}

void Recorder::Finish(pc::Time end, const pc::VgaFrame& finalScreen, std::vector<std::string>& errors) {
  if (active_) {
    // Intervals up to the one holding the end; the last of them shows the
    // screen as the run left it.
    const int64_t intervals = (end * pc::kRefreshHz + pc::kSecond - 1) / pc::kSecond;
    // The count above rounds up: an end at 0.5 s gives 35 intervals, the last being 34. A run that
    // ends at 0 still gets interval 0.
    const int64_t last = std::max<int64_t>(intervals - 1, 0);
    for (; nextInterval_ <= last; ++nextInterval_) {
      Resolve(nextInterval_, nextInterval_ == last || !latest_ ? finalScreen : *latest_);
    }
    // The loop has moved nextInterval_ past the last interval, so no shot is taken twice.
    TakeShots(nextInterval_, finalScreen, end);
  }
  std::string error;
  // The outputs are closed outside the test of active_, as a run may have only a WAV, and a
  // failure of one does not keep the other from being finished.
  if (wav_.IsOpen() && !wav_.Close(error)) Error(error);
  if (video_ && !video_->Finish(error)) Error(error);
  errors.insert(errors.end(), errors_.begin(), errors_.end());
}


void Recorder::Abandon(const std::string& why, std::vector<std::string>& errors) {
  std::vector<std::filesystem::path> dropped;
  std::string error;
  if (wav_.InPlace()) {
    if (!wav_.Close(error)) errors.push_back(error);
  } else if (wav_.IsOpen()) {
    wav_.Discard();
    dropped.push_back(*request_.wav);
  }
  if (video_) {
    video_->Discard();
    // Every file the user was told of: a raw video's sound beside it too.
    const VideoFiles files = VideoFilesFor(*request_.video, FindOnPath("ffmpeg").has_value());
    if (files.raw) {
      dropped.push_back(files.video);
      dropped.push_back(files.sound);
    } else {
      dropped.push_back(files.joined);
    }
  }
  for (const auto* list : {&request_.shots, &request_.textShots}) {
    for (const TimedFile& shot : *list) {
      // Shots below nextInterval_ have been dealt with. The interval of the newest frame is still
      // open, so its shot counts as not written.
      if (IntervalAt(shot.at) >= nextInterval_) dropped.push_back(shot.file);
    }
  }
  for (const std::filesystem::path& file : dropped) {
    notes_.push_back(why + ": " + file.string() + " is not written");
  }
}

}  // namespace host
