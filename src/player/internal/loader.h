// The loader's constants. LoadModule (player.h) reads an S3M file into the
// in-memory module (module.h, instrument.h, channel.h), placing patterns and
// samples in DOS or EMS memory.
#pragma once
#include <cstdint>

namespace player {

constexpr uint16_t kLoadScratchBytes = 10240;   // the largest packed pattern
constexpr char kEscapeKey = 27;

}  // namespace player
