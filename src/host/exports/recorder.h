// The exports of a run: screenshots, text shots, the WAV of all sound and
// the video. Picture and sound share one clock: the run is cut into
// intervals of 1/70 s, interval k covering [k / 70 s, (k + 1) / 70 s); its
// picture is the VGA frame taken at the retrace that ends it (what the screen
// showed during it), and its sound the sound frames that play in it.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/exports/export_request.h"
#include "host/exports/png_writer.h"
#include "host/exports/video_export.h"
#include "host/exports/wav_writer.h"
#include "host/view/frame_renderer.h"
#include "pc/vga_card.h"

namespace host {

// The interval that holds virtual time `at`.
int64_t IntervalAt(pc::Time at);

// How a picture of this size is stretched to 4:3 (or not, with square pixels).
PixelAspect PixelAspectOf(int width, int height, Aspect aspect);

class Recorder {
 public:
  explicit Recorder(ExportRequest request);
  // Opens the WAV and video outputs; false with `error` when one cannot be.
  // `notes` gets what the user should know from the start.
  bool Start(std::string& error, std::vector<std::string>& notes);
  bool Active() const { return active_; }
  // Whether the refresh at `now` must be handed over: for the video, or for
  // a shot of the interval it closes (the frame is kept until a later one or
  // the end settles the interval). The sound is wanted for the WAV and the
  // video.
  bool WantsPictures(pc::Time now) const;
  bool WantsSound() const { return wav_.IsOpen() || video_ != nullptr; }

  void OnFrame(const pc::VgaFrame& frame);
  void OnSound(const int16_t* interleaved, int frames);
  // The run ended at `end`; `finalScreen` is what the screen shows then.
  // Writes the pictures still due and closes the files. `errors` gets one
  // line for each output that failed; `notes` lines worth telling the user.
  void Finish(pc::Time end, const pc::VgaFrame& finalScreen, std::vector<std::string>& errors);
  // The run was cut short (Ctrl+C, SIGTERM): the shots already taken stay,
  // as they are whole; the sound and the video, which are not, leave no file
  // (a WAV to a pipe or device gets its end, as its start is gone already).
  // `why` starts each note: "the run was cut short at 12.5 s".
  void Abandon(const std::string& why, std::vector<std::string>& errors);

  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  void Resolve(int64_t interval, const pc::VgaFrame& picture);
  // With `runEnd`, every shot from `interval` on, as the run has ended.
  void TakeShots(int64_t interval, const pc::VgaFrame& picture, std::optional<pc::Time> runEnd);
  void Error(const std::string& message) { errors_.push_back(message); }

  ExportRequest request_;
  bool active_ = false;          // any picture wanted at all
  WavWriter wav_;
  std::unique_ptr<VideoExport> video_;
  std::unique_ptr<pc::VgaFrame> latest_;   // the newest frame the VGA finished
  int64_t nextInterval_ = 0;     // the first interval whose picture is not settled
  Image image_;                  // reused for rendering
  std::vector<std::string> errors_;
  std::vector<std::string> notes_;
};

}  // namespace host
