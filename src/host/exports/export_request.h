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

struct ExportRequest {
  std::vector<TimedFile> shots;
  std::vector<TimedFile> textShots;
  std::optional<std::filesystem::path> wav;
  std::optional<std::filesystem::path> video;
  Aspect aspect = Aspect::FourThree;
};

}  // namespace host
