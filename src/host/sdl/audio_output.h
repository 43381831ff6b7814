// The machine's sound through an SDL audio device, at whatever rate the
// device grants, through a PlaybackBuffer about 60 ms deep.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/core/playback_buffer.h"

namespace host {

class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput();

  // False with `error` when no device can be opened; the show goes on silent.
  bool Open(std::string& error);
  bool IsOpen() const { return device_ != 0; }
  // From the machine's thread.
  void Push(const int16_t* interleaved, int frames);
  uint64_t Underruns() const { return buffer_ ? buffer_->Underruns() : 0; }
  int Rate() const { return rate_; }

 private:
  static void Callback(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<PlaybackBuffer> buffer_;
  int rate_ = 0;
  bool threadNamed_ = false;   // the callback's thread has our name (touched only there)
};

}  // namespace host
