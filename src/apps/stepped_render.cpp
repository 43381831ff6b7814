// The two threads take turns under one lock: the caller hands the turn over
// and waits; the machine plays until it has what was asked (or has calls to
// run, or is told to close) and hands it back. Whatever they share is read and
// written only by the one whose turn it is.
#include "apps/stepped_render.h"

#include <algorithm>
#include <cstring>

#include "pc/cpu.h"

namespace apps {

SteppedRender::SteppedRender(const RenderRequest& request) {
  machine_ = std::thread([this, request] { Run(request); });
  std::unique_lock lock(mutex_);
  turnChanged_.wait(lock, [this] { return !machinesTurn_; });
}

SteppedRender::~SteppedRender() {
  {
    std::unique_lock lock(mutex_);
    closing_ = true;
    if (!ended_) LetTheMachineRun(lock);
  }
  machine_.join();
}

void SteppedRender::Run(const RenderRequest& request) {
  RenderDriver driver;
  driver.started = [this](const RenderFormat& format) {
    std::unique_lock lock(mutex_);
    result_.format = format;
    started_ = true;
    WaitForTheCaller(lock);
  };
  driver.played = [this](std::span<const uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    lastSong_ = player::CurrentSong();
  };
  driver.between = [this] { return Between(); };
  RenderResult result = RenderModule(request, driver);
  std::unique_lock lock(mutex_);
  result_ = result;
  ended_ = true;
  machinesTurn_ = false;
  turnChanged_.notify_all();
}

bool SteppedRender::Between() {
  std::unique_lock lock(mutex_);
  while (true) {
    if (closing_) return false;
    if (!calls_.empty()) {
      std::vector<std::function<void()>> calls;
      calls.swap(calls_);
      lock.unlock();
      pc::Cli();
      for (const auto& call : calls) call();
      pc::Sti();
      lock.lock();
    }
    if (pending_.size() - pendingStart_ < wanted_) return true;
    WaitForTheCaller(lock);
  }
}

void SteppedRender::LetTheMachineRun(std::unique_lock<std::mutex>& lock) {
  machinesTurn_ = true;
  turnChanged_.notify_all();
  turnChanged_.wait(lock, [this] { return !machinesTurn_; });
}

void SteppedRender::WaitForTheCaller(std::unique_lock<std::mutex>& lock) {
  machinesTurn_ = false;
  turnChanged_.notify_all();
  turnChanged_.wait(lock, [this] { return machinesTurn_; });
}

bool SteppedRender::Playing() {
  std::unique_lock lock(mutex_);
  return started_ && !ended_;
}

RenderResult SteppedRender::Result() {
  std::unique_lock lock(mutex_);
  return result_;
}

size_t SteppedRender::Read(std::span<uint8_t> bytes) {
  std::unique_lock lock(mutex_);
  const size_t frameBytes = size_t(std::max(1, result_.format.channels));
  const size_t asked = bytes.size() / frameBytes * frameBytes;
  if (pending_.size() - pendingStart_ < asked && started_ && !ended_) {
    wanted_ = asked;
    LetTheMachineRun(lock);
    wanted_ = 0;
  }
  const size_t count = std::min(asked, pending_.size() - pendingStart_);
  std::memcpy(bytes.data(), pending_.data() + pendingStart_, count);
  pendingStart_ += count;
  // What was read goes once it is most of the buffer, so copies stay few.
  if (pendingStart_ * 2 >= pending_.size()) {
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(pendingStart_));
    pendingStart_ = 0;
  }
  return count;
}

player::SongState SteppedRender::LastSong() {
  std::unique_lock lock(mutex_);
  return lastSong_;
}

bool SteppedRender::OnMachine(const std::function<void()>& call) {
  std::unique_lock lock(mutex_);
  if (!started_ || ended_) return false;
  calls_.push_back(call);
  LetTheMachineRun(lock);
  return true;
}

}  // namespace apps
