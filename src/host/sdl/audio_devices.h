// The sound devices SDL offers, by name: --list-audio-devices, the check
// of --audio-device before anything opens, and the opening of one.
#pragma once
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace host {

// Starts SDL's audio to ask; false with `error` when it cannot.
bool AudioDeviceNames(std::vector<std::string>& names, std::string& error);

// Prints the names on standard output, one a line; the exit code.
int ListAudioDevices(const char* program = "intro");

// The one-line refusal of a device SDL does not offer, with the names it
// does; nothing when `name` is one of them.
std::optional<std::string> RefuseUnknownAudioDevice(const std::string& name);

// Opens the device of that name (the default one when unset) for signed
// 16-bit stereo, asked for `rate` Hz and buffers of `samples` frames, which
// it may change; it starts paused, with `callback(userdata, ...)` for its
// buffers. 0 with `error` when it cannot be opened; `have` the format granted.
SDL_AudioDeviceID OpenStereoDevice(const std::optional<std::string>& device, int rate, int samples,
                                   SDL_AudioCallback callback, void* userdata, SDL_AudioSpec& have,
                                   std::string& error);

}  // namespace host
