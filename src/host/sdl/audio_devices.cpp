// The sound devices SDL offers, listed and looked up by name.
#include "host/sdl/audio_devices.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "host/run/messages.h"

namespace host {

bool AudioDeviceNames(std::vector<std::string>& names, std::string& error) {
  names.clear();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  const int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i) {
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.emplace_back(name);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return true;
}

int ListAudioDevices() {
  std::vector<std::string> names;
  std::string error;
  if (!AudioDeviceNames(names, error)) {
    PrintMessage("cannot ask for the sound devices (" + error + ")");
    return 1;
  }
  // Nothing on standard output, where a script reads the names; a person is told.
  if (names.empty()) std::fputs("intro: no sound devices\n", stderr);
  for (const std::string& name : names) std::printf("%s\n", name.c_str());
  return 0;
}

std::optional<std::string> RefuseUnknownAudioDevice(const std::string& name) {
  std::vector<std::string> names;
  std::string error;
  if (!AudioDeviceNames(names, error)) return "cannot ask for the sound devices (" + error + ")";
  if (std::find(names.begin(), names.end(), name) != names.end()) return std::nullopt;
  std::string refusal = "no sound device is named '" + name + "'";
  if (names.empty()) return refusal + " (SDL offers none)";
  refusal += " (the devices:";
  for (size_t i = 0; i < names.size(); ++i) refusal += (i == 0 ? " '" : ", '") + names[i] + "'";
  return refusal + ")";
}

}  // namespace host
