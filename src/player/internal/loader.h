// LoadModule: reads an S3M file into the in-memory module (module.h,
// instrument.h, channel.h), placing patterns and samples in DOS or EMS memory.
#pragma once
#include <cstdint>
#include <string_view>

namespace player {

constexpr uint16_t kLoadScratchBytes = 10240;   // the largest packed pattern
constexpr char kEscapeKey = 27;

// True when the whole module is in memory (ModuleLoaded); false with the
// reason in LoadError. A module already loaded is freed first. The name is
// tried as given, then with the extension ".S3M". Needs InitPlayer.
bool LoadModule(std::string_view name);

}  // namespace player
