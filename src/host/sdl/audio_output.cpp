// The machine's sound through an SDL audio device, via the playback buffer, at the window's volume.
#include "host/sdl/audio_output.h"

#include <cmath>

#include "host/sdl/audio_devices.h"
#include "host/sdl/this_thread.h"
#include "pc/audio.h"

namespace host {

AudioOutput::~AudioOutput() {
  Close();
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::Open(const std::optional<std::string>& device, std::string& error) {
  SDL_AudioSpec have{};
  // A device that can play the machine's rate needs no resampling. Paused
  // until the buffer is in place, so the callback never runs without one.
  const SDL_AudioDeviceID opened = OpenStereoDevice(device, pc::kAudioRate, 512, &AudioOutput::Callback, this, have, error);
  if (opened == 0) return false;
  {
    const std::lock_guard lock(bufferMutex_);
    buffer_ = std::make_shared<PlaybackBuffer>(pc::kAudioRate, have.freq, pc::kAudioRate * kPlaybackLatencyMs / 1000);
  }
  device_ = opened;
  rate_ = have.freq;
  threadNamed_ = false;   // a device opened anew calls back on a thread of its own
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);   // the callback has returned for good
  device_ = 0;
  const std::lock_guard lock(bufferMutex_);
  if (buffer_) earlierUnderruns_ += buffer_->Underruns();
  buffer_.reset();
}

void AudioOutput::Push(const int16_t* interleaved, int frames) {
  const std::lock_guard lock(bufferMutex_);
  if (buffer_) buffer_->Push(interleaved, frames);
}

uint64_t AudioOutput::Underruns() const {
  const std::lock_guard lock(bufferMutex_);
  return earlierUnderruns_ + (buffer_ ? buffer_->Underruns() : 0);
}

void AudioOutput::Callback(void* self, Uint8* stream, int bytes) {
  auto* output = static_cast<AudioOutput*>(self);
  // SDL names its audio thread after itself; ours tells a profile what it is.
  if (!output->threadNamed_) {
    NameThisThread("audio");
    output->threadNamed_ = true;
  }
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int frames = bytes / 4;
  // The buffer only changes while the device is closed, so it needs no lock here.
  output->buffer_->Pull(samples, frames);
  const float gain = output->gain_.load(std::memory_order_relaxed);
  if (gain == 1.0f) return;
  for (int i = 0; i < frames * 2; ++i) samples[i] = int16_t(std::lrint(float(samples[i]) * gain));
}

void AudioOutput::SetPaused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace host
