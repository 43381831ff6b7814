// The progress line: formatted, throttled, drawn over itself on the terminal.
#include "host/run/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace host {
namespace {

// Nothing for work shorter than this, and no more than a few drawings a second.
constexpr std::chrono::milliseconds kFirstDrawing{500};
constexpr std::chrono::milliseconds kBetweenDrawings{200};

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

std::string FormatProgress(double doneSeconds, std::optional<double> totalSeconds, double speed) {
  std::string line = Fixed(doneSeconds, 1) + " s";
  if (totalSeconds) line += " of " + Fixed(*totalSeconds, 1) + " s";
  return line + ", " + Fixed(speed, speed < 10 ? 1 : 0) + "x real time";
}

ProgressLine::ProgressLine(std::string_view program, bool wanted)
    : program_(program), enabled_(wanted && ::isatty(STDERR_FILENO) == 1), start_(Clock::now()),
      nextDraw_(start_ + kFirstDrawing) {}

void ProgressLine::Update(double doneSeconds, std::optional<double> totalSeconds) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now < nextDraw_) return;
  nextDraw_ = now + kBetweenDrawings;
  const double real = std::chrono::duration<double>(now - start_).count();
  const std::string line = FormatProgress(doneSeconds, totalSeconds, real > 0 ? doneSeconds / real : 0);
  // Back to the line's start, the line, and the rest of the old one erased.
  std::fprintf(stderr, "\r%s: %s\033[K", program_.c_str(), line.c_str());
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressLine::Clear() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace host
