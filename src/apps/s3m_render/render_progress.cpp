// The render's progress line: throttled, drawn over itself on the terminal.
#include "apps/s3m_render/render_progress.h"

#include <unistd.h>

#include <cstdio>

namespace s3m_render {
namespace {

// Nothing for a render shorter than this, and no more than a few drawings a second.
constexpr std::chrono::milliseconds kFirstDrawing{1000};
constexpr std::chrono::milliseconds kBetweenDrawings{200};

}  // namespace

RenderProgress::RenderProgress(bool wanted)
    : enabled_(wanted && ::isatty(STDERR_FILENO) == 1), start_(Clock::now()), nextDraw_(start_ + kFirstDrawing) {}

void RenderProgress::Start(const apps::RenderFormat& format) { format_ = format; }

void RenderProgress::Played(size_t bytes) {
  bytes_ += bytes;
  if (!enabled_ || format_.rate == 0 || format_.channels == 0) return;
  const Clock::time_point now = Clock::now();
  if (now < nextDraw_) return;
  nextDraw_ = now + kBetweenDrawings;
  const double done = double(bytes_ / uint64_t(format_.channels)) / format_.rate;
  const double real = std::chrono::duration<double>(now - start_).count();
  const double speed = real > 0 ? done / real : 0;
  char total[48] = "";
  if (format_.frames) std::snprintf(total, sizeof total, " of %.1f s", double(*format_.frames) / format_.rate);
  // Back to the line's start, the line, and the rest of the old one erased.
  std::fprintf(stderr, "\rs3m-render: %.1f s%s, %.*fx real time\033[K", done, total, speed < 10 ? 1 : 0, speed);
  std::fflush(stderr);
  drawn_ = true;
}

void RenderProgress::Clear() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace s3m_render
