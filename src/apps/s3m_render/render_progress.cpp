// The render's progress: the bytes the card played, as seconds of the song.
#include "apps/s3m_render/render_progress.h"

#include <chrono>
#include <optional>

namespace s3m_render {

RenderProgress::RenderProgress(bool wanted) : line_("s3m-render", wanted, std::chrono::seconds(1)) {}

void RenderProgress::Played(size_t bytes) {
  bytes_ += bytes;
  if (!line_.Enabled() || format_.rate == 0 || format_.channels == 0) return;
  const double done = double(bytes_ / uint64_t(format_.channels)) / format_.rate;
  std::optional<double> total;
  if (format_.frames) total = double(*format_.frames) / format_.rate;
  line_.Update(done, total);
}

}  // namespace s3m_render
