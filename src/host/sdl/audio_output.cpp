#include "host/sdl/audio_output.h"

#include "host/sdl/quiet_alsa.h"
#include "host/sdl/this_thread.h"
#include "pc/audio.h"

namespace host {
namespace {

constexpr int kLatencyMs = 60;

}  // namespace

AudioOutput::~AudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::Open(std::string& error) {
  const QuietAlsa quiet;   // one clear line from us when there is no card, not ALSA's eight
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = pc::kAudioRate;   // a device that can play the machine's rate needs no resampling
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  rate_ = have.freq;
  buffer_ = std::make_unique<PlaybackBuffer>(pc::kAudioRate, have.freq, pc::kAudioRate * kLatencyMs / 1000);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Push(const int16_t* interleaved, int frames) {
  if (buffer_) buffer_->Push(interleaved, frames);
}

void AudioOutput::Callback(void* self, Uint8* stream, int bytes) {
  auto* output = static_cast<AudioOutput*>(self);
  // SDL names its audio thread after itself; ours tells a profile what it is.
  if (!output->threadNamed_) {
    NameThisThread("audio");
    output->threadNamed_ = true;
  }
  output->buffer_->Pull(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

}  // namespace host
