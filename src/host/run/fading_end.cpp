#include "host/run/fading_end.h"

#include <algorithm>
#include <cmath>

namespace host {

int64_t SoundFrameAt(pc::Time at) {
  // As the machine counts its frames: frame n plays from n / kAudioRate s on
  // (in two parts, as at times kAudioRate runs past 64 bits).
  return at / pc::kSecond * pc::kAudioRate + at % pc::kSecond * pc::kAudioRate / pc::kSecond;
}

FadingEnd::FadingEnd(Sink sink, int fadeFrames) : sink_(std::move(sink)), fadeFrames_(std::max(fadeFrames, 1)) {}

void FadingEnd::Push(const int16_t* interleaved, int frames) {
  if (frames <= 0) return;
  held_.insert(held_.end(), interleaved, interleaved + ptrdiff_t(frames) * 2);
  const size_t heldFrames = held_.size() / 2;
  if (heldFrames > size_t(fadeFrames_)) HandOn(heldFrames - size_t(fadeFrames_));
}

void FadingEnd::EndAt(int64_t frame) {
  frame = std::max(frame, handedOn_ + fadeFrames_);
  if (!end_ || frame < *end_) end_ = frame;
}

void FadingEnd::Flush() { HandOn(held_.size() / 2); }

void FadingEnd::HandOn(size_t frames) {
  if (frames == 0) return;
  const int16_t* from = held_.data();
  if (end_ && handedOn_ + int64_t(frames) > *end_ - fadeFrames_) {
    // Linearly down from full to nothing over the fade, silence after it.
    out_.assign(held_.begin(), held_.begin() + ptrdiff_t(frames) * 2);
    for (size_t i = 0; i < frames; ++i) {
      const int64_t left = *end_ - (handedOn_ + int64_t(i));   // frames before the end
      if (left >= fadeFrames_) continue;
      const float gain = left > 0 ? float(left) / float(fadeFrames_) : 0.0f;
      for (size_t c = 0; c < 2; ++c) out_[i * 2 + c] = int16_t(std::lrint(float(out_[i * 2 + c]) * gain));
    }
    from = out_.data();
  }
  sink_(from, int(frames));
  held_.erase(held_.begin(), held_.begin() + ptrdiff_t(frames) * 2);
  handedOn_ += int64_t(frames);
}

}  // namespace host
