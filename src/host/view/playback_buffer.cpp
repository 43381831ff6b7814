// Between the machine's sound and a device: pushed at the machine's rate, pulled resampled at the device's.
#include "host/view/playback_buffer.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// Catmull-Rom through four neighbouring samples, at fraction t past b.
float Cubic(float a, float b, float c, float d, float t) {
  return b + 0.5f * t * (c - a + t * (2.0f * a - 5.0f * b + 4.0f * c - d + t * (3.0f * (b - c) + d - a)));
}

int16_t ToSample(float v) { return int16_t(std::lrint(std::clamp(v, -32768.0f, 32767.0f))); }

}  // namespace

PlaybackBuffer::PlaybackBuffer(int inputRate, int outputRate, int latencyFrames)
    : nominalStep_(double(inputRate) / double(outputRate)),
      latency_(std::max(latencyFrames, 1)),
      fadeStep_(1.0f / std::max(1.0f, float(outputRate) * 0.005f)),
      averageFill_(double(latencyFrames)) {
  input_.assign(2, 0.0f);   // the frame of history before the first
}

void PlaybackBuffer::Push(const int16_t* interleaved, int frames) {
  const std::lock_guard lock(mutex_);
  input_.insert(input_.end(), interleaved, interleaved + ptrdiff_t(frames) * 2);
  // After a stall the machine catches up in a burst; beyond four times the
  // latency, skip to the newest sound rather than lag behind for good.
  const double ahead = double(input_.size() / 2) - position_;
  if (ahead > 4.0 * latency_) {
    position_ += ahead - latency_;
    Compact();
  }
}

void PlaybackBuffer::Compact() {
  // Keep one frame before the position, for the interpolation. The frames
  // left move to the front only once as many have been played, so that each
  // moves about once, not at every pull.
  const size_t drop = size_t(std::max(0.0, std::floor(position_) - 1.0));
  if (drop == 0 || drop * 2 < input_.size() / 2) return;
  input_.erase(input_.begin(), input_.begin() + std::ptrdiff_t(drop * 2));
  position_ -= double(drop);
}

void PlaybackBuffer::Pull(int16_t* out, int frames) {
  const std::lock_guard lock(mutex_);
  const size_t available = input_.size() / 2;
  double ahead = double(available) - position_;
  if (!playing_ && ahead >= latency_) {
    playing_ = true;
    // What came before a dry spell is no neighbour of what follows it.
    const size_t first = size_t(position_);
    if (first >= 1) {
      input_[(first - 1) * 2] = input_[first * 2];
      input_[(first - 1) * 2 + 1] = input_[first * 2 + 1];
    }
  }
  averageFill_ += (ahead - averageFill_) * 0.05;
  // A proportional nudge toward the latency, at most 0.5 % (under a tenth
  // of a semitone, so nobody hears the pitch move).
  const double error = (averageFill_ - latency_) / latency_;
  const double step = nominalStep_ * (1.0 + std::clamp(0.02 * error, -0.005, 0.005));

  for (int i = 0; i < frames; ++i) {
    const size_t base = size_t(position_);
    const bool haveData = playing_ && base + 2 < available;
    if (haveData) {
      const float t = float(position_ - double(base));
      for (int ch = 0; ch < 2; ++ch) {
        last_[ch] = Cubic(At(base - 1, ch), At(base, ch), At(base + 1, ch), At(base + 2, ch), t);
      }
      position_ += step;
      gain_ = std::min(1.0f, gain_ + fadeStep_);
    } else {
      if (playing_) {
        // Running dry in silence (the machine busy before the music starts or
        // after it ends) is heard by nobody, so it is not counted.
        if (gain_ > 0.0f && (std::abs(last_[0]) >= 1.0f || std::abs(last_[1]) >= 1.0f)) ++underruns_;
        playing_ = false;
        // The frames left over are too few to play; what comes next starts afresh.
        position_ = double(available);
      }
      gain_ = std::max(0.0f, gain_ - fadeStep_);
    }
    out[2 * i] = ToSample(last_[0] * gain_);
    out[2 * i + 1] = ToSample(last_[1] * gain_);
  }
  Compact();
}

uint64_t PlaybackBuffer::Underruns() const {
  const std::lock_guard lock(mutex_);
  return underruns_;
}

int PlaybackBuffer::Buffered() const {
  const std::lock_guard lock(mutex_);
  return int(double(input_.size() / 2) - position_);
}

}  // namespace host
