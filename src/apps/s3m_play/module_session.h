// One module as s3m-play plays it, through the library's C calls: opened on
// the program's machine, rendered as signed 16-bit stereo frames at the
// output's rate, read for the view, steered by the keys. The render may be
// pulled from another thread (a sound device's) than the one that steers and
// reads it: every call on the library takes the session's lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "apps/module_render.h"
#include "apps/s3m_play/status_view.h"
#include "lib/snowplay/include/snowplay.h"

namespace s3m_play {

constexpr int kLowestVolume = 0, kHighestVolume = 200, kVolumeStep = 10;   // percent

class ModuleSession {
 public:
  ModuleSession() = default;
  ~ModuleSession();
  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;

  // Loads `file` on a machine as `request` describes it; false with the
  // loader's message.
  bool Open(const std::string& file, const apps::RenderRequest& request, std::string& message);
  // The rate the card plays, Hz.
  int CardRate() const { return cardRate_; }
  // Frames from now on at `rate` Hz (the card's until then).
  bool SetOutputRate(int rate, std::string& message);

  // The next `frames` frames at the volume, silence after the song's end;
  // the frames of music among them.
  int Fill(int16_t* samples, int frames);
  // The song has ended and every frame of it was handed over.
  bool Ended() const { return ended_.load(); }

  // The keys' work.
  void StepOrder(int direction);   // -1 the order before the playing one, +1 the one after
  void ToggleMute(int channel);    // nothing for a channel the module does not have
  void ChangeVolume(int step);     // kVolumeStep up or down
  int Volume() const { return volume_.load(); }

  // The view's values but the file's place in the list and the pause; the
  // pattern's rows when `rows` is true.
  PlayerView View(bool rows);
  const snowplay_info& Info() const { return info_; }
  double TotalSeconds() const { return totalSeconds_; }

 private:
  std::mutex mutex_;                         // the library's context, frames_
  snowplay_context* context_ = nullptr;
  snowplay_info info_{};
  int cardRate_ = 0;
  int outputRate_ = 0;
  double totalSeconds_ = 0;
  uint64_t frames_ = 0;                      // frames of music handed over
  std::atomic<bool> ended_{false};
  std::atomic<int> volume_{100};
};

}  // namespace s3m_play
