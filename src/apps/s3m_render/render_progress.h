// s3m-render's progress line on a terminal (host::ProgressLine): "s3m-render:
// 12.3 s of 60.0 s, 25x real time", drawn once the render has taken a second
// of host time and removed at the end; nothing when standard error is not a
// terminal, or with --quiet.
#pragma once
#include <cstddef>
#include <cstdint>

#include "apps/module_render.h"
#include "host/run/progress_line.h"

namespace s3m_render {

class RenderProgress {
 public:
  explicit RenderProgress(bool wanted);

  // The card's format is known: the bytes to come are of it.
  void Start(const apps::RenderFormat& format) { format_ = format; }
  // `bytes` more were played.
  void Played(size_t bytes);
  // Takes the line away.
  void Clear() { line_.Clear(); }

 private:
  host::ProgressLine line_;
  apps::RenderFormat format_;
  uint64_t bytes_ = 0;
};

}  // namespace s3m_render
