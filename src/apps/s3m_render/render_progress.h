// s3m-render's progress line on a terminal: "s3m-render: 12.3 s of 60.0 s,
// 25x real time", drawn once the render has taken a second of host time,
// redrawn in place a few times a second and removed at the end; nothing when
// standard error is not a terminal, or with --quiet.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "apps/module_render.h"

namespace s3m_render {

class RenderProgress {
 public:
  explicit RenderProgress(bool wanted);
  ~RenderProgress() { Clear(); }
  RenderProgress(const RenderProgress&) = delete;
  RenderProgress& operator=(const RenderProgress&) = delete;

  // The card's format is known: the bytes to come are of it.
  void Start(const apps::RenderFormat& format);
  // `bytes` more were played. Cheap: it looks at the clock now and then.
  void Played(size_t bytes);
  // Takes the line away.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_;
  bool drawn_ = false;
  apps::RenderFormat format_;
  uint64_t bytes_ = 0;
  Clock::time_point start_;
  Clock::time_point nextDraw_;
};

}  // namespace s3m_render
