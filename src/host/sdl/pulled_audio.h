// A sound device that pulls its frames as it plays them: signed 16-bit
// stereo at the rate the device grants, each buffer asked of `fill` on SDL's
// audio thread, so that what the device plays is exactly what `fill` gave,
// with no buffer between that could run dry. For a program that plays a
// module live (s3m-play); the window's sound goes through AudioOutput.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace host {

class PulledAudio {
 public:
  // Writes `frames` interleaved stereo frames to `samples`; called on the
  // audio thread while the device plays (not while it is paused).
  using Fill = std::function<void(int16_t* samples, int frames)>;

  PulledAudio() = default;
  PulledAudio(const PulledAudio&) = delete;
  PulledAudio& operator=(const PulledAudio&) = delete;
  ~PulledAudio();

  // The device of that name (the default one when unset), asked for `rate`
  // Hz; it starts paused. False with `error` when it cannot be opened.
  bool Open(const std::optional<std::string>& device, int rate, Fill fill, std::string& error);
  // The rate granted, Hz.
  int Rate() const { return rate_; }
  // Frames the device holds beyond what it has played: its buffer.
  int BufferFrames() const { return bufferFrames_; }
  void Pause(bool paused);
  // Stops the device; `fill` is not called again once this returns.
  void Close();

 private:
  static void Callback(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  Fill fill_;
  int rate_ = 0;
  int bufferFrames_ = 0;
  bool threadNamed_ = false;   // the callback's thread has our name (touched only there)
};

}  // namespace host
