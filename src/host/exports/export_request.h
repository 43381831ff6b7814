// What a run is asked to export: pictures and text screens at given virtual
// times, the WAV of all sound and the video, and the picture's shape.
#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "host/view/view_layout.h"
#include "pc/clock.h"

namespace host {

// A picture to write at a virtual time.
struct TimedFile {
  pc::Time at = 0;
  std::filesystem::path file;
};

// What a video looks like.
struct VideoFormat {
  int width = 960, height = 720;       // kVideoWidth x kVideoHeight: the VGA's own, with its pixel aspect
  int rate = 70;                       // frames a second, 1 to 70
  Aspect aspect = Aspect::FourThree;   // Square: the picture in its own shape, as in the window
};

struct ExportRequest {
  std::vector<TimedFile> shots;
  std::vector<TimedFile> textShots;
  std::optional<std::filesystem::path> wav;
  std::optional<std::filesystem::path> video;
  VideoFormat videoFormat;
  Aspect aspect = Aspect::FourThree;
};

}  // namespace host
