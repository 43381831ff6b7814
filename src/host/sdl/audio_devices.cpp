// The sound devices SDL offers, listed, looked up and opened by name.
#include "host/sdl/audio_devices.h"

#include <algorithm>
#include <cstdio>

#include "host/sdl/quiet_alsa.h"

namespace host {

bool AudioDeviceNames(std::vector<std::string>& names, std::string& error) {
  names.clear();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // The 0 asks for playback devices, not recording ones. SDL may answer -1 when it cannot tell;
  // the loop then does not run, and the result is an empty list with true.
  const int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i) {
    // The names are copied, since SDL owns the strings and its audio may shut down below.
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.emplace_back(name);
  }
  // SDL counts the starts of a subsystem, so this undoes only the one above and leaves a device
  // already in use alone.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return true;
}

int ListAudioDevices(const char* program) {
  std::vector<std::string> names;
  std::string error;
  if (!AudioDeviceNames(names, error)) {
    std::fprintf(stderr, "%s: cannot ask for the sound devices (%s)\n", program, error.c_str());
    return 1;
  }
  // Nothing on standard output, where a script reads the names; a person is told.
  if (names.empty()) std::fprintf(stderr, "%s: no sound devices\n", program);
  for (const std::string& name : names) std::printf("%s\n", name.c_str());
  return 0;
}

std::optional<std::string> RefuseUnknownAudioDevice(const std::string& name) {
  std::vector<std::string> names;
  std::string error;
  if (!AudioDeviceNames(names, error)) return "cannot ask for the sound devices (" + error + ")";
  // The match is exact, letter case included.
  if (std::find(names.begin(), names.end(), name) != names.end()) return std::nullopt;
  std::string refusal = "no sound device is named '" + name + "'";
  if (names.empty()) return refusal + " (SDL offers none)";
  refusal += " (the devices:";
  for (size_t i = 0; i < names.size(); ++i) refusal += (i == 0 ? " '" : ", '") + names[i] + "'";
  return refusal + ")";
}

SDL_AudioDeviceID OpenStereoDevice(const std::optional<std::string>& device, int rate, int samples,
                                   SDL_AudioCallback callback, void* userdata, SDL_AudioSpec& have,
                                   std::string& error) {
  const QuietAlsa quiet;   // one clear line from us when there is no card, not ALSA's eight
  // Started only when not yet running, so opening again adds no further count for the owner to
  // release.
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return 0;
  }
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = Uint16(samples);
  want.callback = callback;
  want.userdata = userdata;
  // Only the rate and the buffer size may differ from what was asked. SDL converts format and
  // channels itself, so the callback can count on four bytes a frame.
  const SDL_AudioDeviceID opened =
      SDL_OpenAudioDevice(device ? device->c_str() : nullptr, 0, &want, &have,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (opened == 0) error = SDL_GetError();
  return opened;
}

}  // namespace host
