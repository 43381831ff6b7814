// The sound devices SDL offers, by name: --list-audio-devices and the check
// of --audio-device before anything opens.
#pragma once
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

}  // namespace host
