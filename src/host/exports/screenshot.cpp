// The window's screenshots: raw and at 4:3, under names that count up, saved off the window's thread.
#include "host/exports/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "host/exports/png_writer.h"
#include "host/exports/recorder.h"

namespace host {
namespace {

// Saves a VGA frame as two PNGs that share a number, the raw picture and one stretched to 4:3.
// ScreenshotSaver copies frames into a queue guarded by mutex_, and its worker saves them one at a
// time with the lock released. The number comes from a scan of the folder at each save, so a shot
// must be written before the next one is named.
constexpr std::string_view kPrefix = "snow-";
constexpr int kMinimumWidth = 640;

// The number of a snow-NNNN.png or snow-NNNN-4x3.png, or 0.
int ShotNumber(const std::string& name) {
  // The 8 is four digits and ".png", the shortest tail a name can have.
  if (name.size() < kPrefix.size() + 8 || name.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
  int number = 0;
  size_t at = kPrefix.size();
  // The limit keeps number from overflowing: reading stops once it reaches a million, and any
  // digit left over makes the name fail the test of the rest.
  for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && number < 1'000'000; ++at) {
    number = number * 10 + (name[at] - '0');
  }
  const std::string rest = name.substr(at);
  return at - kPrefix.size() >= 4 && (rest == ".png" || rest == "-4x3.png") ? number : 0;
}

std::string Numbered(int number, std::string_view suffix) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", number);
  return std::string(kPrefix) + digits + std::string(suffix);
}

}  // namespace

ScreenshotNames NextScreenshotNames(const std::filesystem::path& folder) {
  int highest = 0;
  std::error_code error;
  // A folder that cannot be opened ends the loop at once, and the numbering starts at 1.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    highest = std::max(highest, ShotNumber(it->path().filename().string()));
  }
  return {folder / Numbered(highest + 1, ".png"), folder / Numbered(highest + 1, "-4x3.png")};
}

Image StretchToFourThree(const Image& raw) {
  if (raw.width <= 0 || raw.height <= 0) return raw;
  // A width of 320 is doubled to 640; for 720 the division gives 0, which max raises to 1.
  const int across = std::max(1, kMinimumWidth / raw.width);
  const int width = raw.width * across;
  const int height = width * 3 / 4;
  const int down = std::max(1, height / raw.height);
  const int scaledHeight = raw.height * down;   // after the whole-number step
  Image out;
  out.width = width;
  out.height = height;
  out.rgb.resize(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    // Linear between the two rows of the whole-number picture around this row's centre.
    const double at = std::clamp((y + 0.5) * scaledHeight / height - 0.5, 0.0, double(scaledHeight - 1));
    const int upper = int(at);
    const int lower = std::min(upper + 1, scaledHeight - 1);
    const double weight = at - upper;
    // Dividing by `down` leads back to the source row: with rows doubled, 2 and 3 both come from
    // row 1 and blend to the same colour.
    const uint8_t* rowA = &raw.rgb[size_t(upper / down) * size_t(raw.width) * 3];
    const uint8_t* rowB = &raw.rgb[size_t(lower / down) * size_t(raw.width) * 3];
    uint8_t* target = &out.rgb[size_t(y) * size_t(width) * 3];
    for (int x = 0; x < width; ++x) {
      const size_t source = size_t(x / across) * 3;
      for (int c = 0; c < 3; ++c) {
        const double value = rowA[source + c] * (1.0 - weight) + rowB[source + c] * weight;
        target[size_t(x) * 3 + c] = uint8_t(value + 0.5);
      }
    }
  }
  return out;
}

bool SaveScreenshot(const pc::VgaFrame& frame, Aspect aspect, const std::filesystem::path& folder,
                    std::string& note, std::string& error) {
  const ScreenshotNames names = NextScreenshotNames(folder);
  const Image raw = RenderFrame(frame, kWideCell);
  if (!WritePng(names.raw, raw, PixelAspectOf(raw.width, raw.height, aspect), error)) return false;
  const Image shown = StretchToFourThree(raw);
  // The stretched picture already has its shape in square pixels, so no aspect is recorded.
  if (!WritePng(names.fourThree, shown, {}, error)) return false;
  note = "screenshot " + names.raw.string() + " (" + std::to_string(raw.width) + "x" + std::to_string(raw.height) +
         "), as shown " + names.fourThree.string() + " (" + std::to_string(shown.width) + "x" +
         std::to_string(shown.height) + ")";
  return true;
}

ScreenshotSaver::ScreenshotSaver(Aspect aspect, std::filesystem::path folder, Report report)
    : aspect_(aspect), folder_(std::move(folder)), report_(std::move(report)), worker_([this] { Work(); }) {}

ScreenshotSaver::~ScreenshotSaver() {
  {
    // Setting the flag under the lock keeps the worker from missing the wake-up between its test
    // and its sleep.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void ScreenshotSaver::Take(const pc::VgaFrame& frame) {
  {
    const std::lock_guard lock(mutex_);
    queued_.push_back(std::make_unique<pc::VgaFrame>(frame));
  }
  wake_.notify_one();
}

void ScreenshotSaver::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    // An empty queue here means stopping_ is set, so frames still queued are saved before the
    // thread ends.
    if (queued_.empty()) return;
    const std::unique_ptr<pc::VgaFrame> frame = std::move(queued_.front());
    queued_.pop_front();
    // Take can queue more frames while this one is written, and report_ runs without the lock too.
    lock.unlock();
    std::string note, error;
    report_(SaveScreenshot(*frame, aspect_, folder_, note, error) ? note : "screenshot not saved: " + error);
    lock.lock();
  }
}

}  // namespace host
