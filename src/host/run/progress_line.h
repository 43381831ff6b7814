// A progress line on standard error for long work, as command-line tools draw
// one: "intro: 12.3 s of 30.0 s, 6.1x real time", redrawn in place and
// removed at the end; drawn only on a terminal, and only once the work has
// taken a moment, so that short runs and logs see nothing of it.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// "12.3 s of 30.0 s, 6.1x real time"; without a total "12.3 s, 6.1x real time".
std::string FormatProgress(double doneSeconds, std::optional<double> totalSeconds, double speed);

class ProgressLine {
 public:
  // Draws only when `wanted` and standard error is a terminal. `program`
  // starts the line, as it starts every message.
  ProgressLine(std::string_view program, bool wanted);
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  bool Enabled() const { return enabled_; }
  // `doneSeconds` of `totalSeconds` (when known) are done; the speed is what
  // was done since the start over the real time it took. Cheap: it draws
  // only a few times a second.
  void Update(double doneSeconds, std::optional<double> totalSeconds);
  // Takes the line away, before other text comes to the terminal (the next
  // Update draws it again) and at the end.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  std::string program_;
  bool enabled_;
  bool drawn_ = false;
  Clock::time_point start_;
  Clock::time_point nextDraw_;
};

}  // namespace host
