// The music module as committed in the repository's music folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "module.h"
#include "settings/settings.h"

namespace music_test {

std::string MusicFolder();
const std::vector<uint8_t>& CommittedBytes();
const music::Module& CommittedModule();

}  // namespace music_test
