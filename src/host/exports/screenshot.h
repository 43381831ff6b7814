// The window's screenshots: the picture as the VGA made it, and as the
// window shows it at 4:3, under names that count up.
#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/view/frame_renderer.h"
#include "host/view/view_layout.h"
#include "pc/vga_card.h"

namespace host {

struct ScreenshotNames {
  std::filesystem::path raw;         // snow-NNNN.png
  std::filesystem::path fourThree;   // snow-NNNN-4x3.png
};

// The next pair in `folder`: NNNN one above the highest number of a
// snow-NNNN*.png already there, 0001 in a folder without any.
ScreenshotNames NextScreenshotNames(const std::filesystem::path& folder);

// The picture at 4:3 as the window draws it: scaled up by whole numbers to
// at least 640 wide (mode 13h doubled, text as it is), then the rest of the
// way in height with linear filtering: 640x480 for mode 13h, 720x540 for text.
Image StretchToFourThree(const Image& raw);

// Writes both pictures of `frame` into `folder`; the raw one records its
// pixel aspect as --shot does. `note` says where they went, `error` why not.
bool SaveScreenshot(const pc::VgaFrame& frame, Aspect aspect, const std::filesystem::path& folder,
                    std::string& note, std::string& error);

// Saves the shots on a thread of its own, one after the other, so that the
// window never waits for a PNG to be written; each shot's note or error goes
// to `report`, from that thread. The shots still queued are written before
// it goes.
class ScreenshotSaver {
 public:
  using Report = std::function<void(const std::string& line)>;
  ScreenshotSaver(Aspect aspect, std::filesystem::path folder, Report report);
  ScreenshotSaver(const ScreenshotSaver&) = delete;
  ScreenshotSaver& operator=(const ScreenshotSaver&) = delete;
  ~ScreenshotSaver();

  void Take(const pc::VgaFrame& frame);

 private:
  void Work();

  const Aspect aspect_;
  const std::filesystem::path folder_;
  const Report report_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<pc::VgaFrame>> queued_;   // frames to save, oldest first
  bool stopping_ = false;
  std::thread worker_;   // last, so that it starts after everything it uses
};

}  // namespace host
