// A sound device that asks for each buffer as it plays it.
#include "host/sdl/pulled_audio.h"

#include <utility>

#include "host/sdl/audio_devices.h"
#include "host/sdl/this_thread.h"

namespace host {

PulledAudio::~PulledAudio() {
  Close();
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool PulledAudio::Open(const std::optional<std::string>& device, int rate, Fill fill, std::string& error) {
  Close();
  fill_ = std::move(fill);
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID opened = OpenStereoDevice(device, rate, 1024, &PulledAudio::Callback, this, have, error);
  if (opened == 0) return false;
  device_ = opened;
  rate_ = have.freq;
  bufferFrames_ = have.samples;
  threadNamed_ = false;   // a device opened anew calls back on a thread of its own
  return true;
}

void PulledAudio::Pause(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void PulledAudio::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);   // the callback has returned for good
  device_ = 0;
  fill_ = nullptr;
}

void PulledAudio::Callback(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<PulledAudio*>(self);
  if (!audio->threadNamed_) {
    NameThisThread("audio");
    audio->threadNamed_ = true;
  }
  audio->fill_(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

}  // namespace host
