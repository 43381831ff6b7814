// The machine's sound through an SDL audio device, at whatever rate the
// device grants, through a PlaybackBuffer about 60 ms deep, at the window's
// volume. A device that goes away leaves the show silent until another is
// opened; the machine's thread never notices.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/view/playback_buffer.h"

namespace host {

class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput();

  // The device of that name, or the default one. False with `error` when it
  // cannot be opened; the show goes on silent.
  bool Open(const std::optional<std::string>& device, std::string& error);
  bool IsOpen() const { return device_ != 0; }
  SDL_AudioDeviceID Device() const { return device_; }
  // The device went away: close it; the sound is dropped until Open again.
  void Close();
  // From the machine's thread.
  void Push(const int16_t* interleaved, int frames);
  // What the device's samples are multiplied by (the exports never are).
  void SetGain(float gain) { gain_.store(gain, std::memory_order_relaxed); }
  // The device stops asking for sound, and goes on where it stopped.
  void SetPaused(bool paused);
  uint64_t Underruns() const;
  int Rate() const { return rate_; }

 private:
  static void Callback(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  mutable std::mutex bufferMutex_;          // buffer_ between Push and the device's changes
  std::shared_ptr<PlaybackBuffer> buffer_;  // none while no device is open
  uint64_t earlierUnderruns_ = 0;           // of the buffers of devices closed before
  int rate_ = 0;
  bool threadNamed_ = false;   // the callback's thread has our name (touched only there)
  std::atomic<float> gain_{1.0f};
};

}  // namespace host
