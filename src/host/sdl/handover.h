// What passes between the window's thread and the machine's thread: the
// newest finished VGA frame one way, typed scan codes and the wish to quit
// the other. Everything behind one mutex.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "pc/vga_card.h"

namespace host {

class Handover {
 public:
  Handover() : frame_(std::make_unique<pc::VgaFrame>()) {}

  // Machine side. A frame that shows what the last one showed is dropped (a
  // still screen wakes nobody). True when the window should be woken for
  // it: a new picture, and the one before it already taken.
  bool PublishFrame(const pc::VgaFrame& frame);
  std::vector<uint8_t> TakeKeys();
  // True once after the window asked to quit.
  bool TakeQuit();
  // Sleeps until the deadline (an absolute time, so the sleep ends on time
  // however long the thread took to get here) or until keys or a quit arrive.
  void WaitForInput(std::chrono::steady_clock::time_point deadline);
  void MachineDone();

  // Window side. CopyNewFrame copies the newest frame into `into` when it is
  // newer than the one copied last.
  bool CopyNewFrame(pc::VgaFrame& into);
  bool HasNewFrame();
  void SendKeys(const std::vector<uint8_t>& codes);
  void RequestQuit();
  bool IsMachineDone();

 private:
  std::mutex mutex_;
  std::condition_variable inputArrived_;
  std::unique_ptr<pc::VgaFrame> frame_;
  uint64_t published_ = 0, copied_ = 0;   // frames published, and the last copied
  std::vector<uint8_t> keys_;
  bool quit_ = false;
  bool done_ = false;
};

}  // namespace host
