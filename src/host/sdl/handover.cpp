// What passes between the window's thread and the machine's: frames one way, keys and quitting the other.
#include "host/sdl/handover.h"

#include <chrono>

#include "host/view/frame_renderer.h"

namespace host {

// The machine's thread publishes and the window's thread copies, under one mutex, with two
// counters telling whether a frame is waiting. Only the newest frame is kept, so a slow window
// skips pictures, while keys pile up in order until taken.
bool Handover::PublishFrame(const pc::VgaFrame& frame) {
  const std::lock_guard lock(mutex_);
  if (published_ > 0 && SamePicture(frame, *frame_)) return false;
  // Compared before the count goes up: at 5 published and 5 copied this is true; at 6 and 5 the
  // earlier wake still stands.
  const bool lastTaken = copied_ == published_;
  *frame_ = frame;
  ++published_;
  return lastTaken;
}

std::vector<uint8_t> Handover::TakeKeys() {
  const std::lock_guard lock(mutex_);
  std::vector<uint8_t> keys;
  // The swap empties the queue under the lock, so each code is handed out once.
  keys.swap(keys_);
  return keys;
}

bool Handover::TakeQuit() {
  const std::lock_guard lock(mutex_);
  const bool quit = quit_;
  quit_ = false;
  return quit;
}

void Handover::WaitForInput(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // Input that came before the wait satisfies the predicate at once, and spurious wakes go back to
  // sleep.
  inputArrived_.wait_until(lock, deadline, [&] { return !keys_.empty() || quit_; });
}

void Handover::MachineDone() {
  const std::lock_guard lock(mutex_);
  done_ = true;
}

bool Handover::HasNewFrame() {
  const std::lock_guard lock(mutex_);
  return published_ != copied_;
}

bool Handover::CopyNewFrame(pc::VgaFrame& into) {
  const std::lock_guard lock(mutex_);
  if (published_ == copied_) return false;
  into = *frame_;
  copied_ = published_;
  return true;
}

void Handover::SendKeys(const std::vector<uint8_t>& codes) {
  {
    const std::lock_guard lock(mutex_);
    keys_.insert(keys_.end(), codes.begin(), codes.end());
  }
  inputArrived_.notify_all();
}

void Handover::RequestQuit() {
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  inputArrived_.notify_all();
}

bool Handover::IsMachineDone() {
  const std::lock_guard lock(mutex_);
  return done_;
}

}  // namespace host
