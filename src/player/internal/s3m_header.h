// The S3M file's 96-byte header and what the loader takes from it.
#pragma once
#include <cstdint>
#include <span>

#include "player/player.h"
#include "s3m/s3m_layout.h"

namespace player {

constexpr uint16_t kHeaderBytes = s3m::header::kBytes;
using s3m::kS3mFileType;

// Tracker versions 1300h..1303h pass, and so does any version whose low byte
// is not zero.
bool TrackerVersionAccepted(uint16_t cwtv);
// Cwt/v as a number: 1320h gives 3.2, 1301h gives 3.001.
double TrackerVersionNumber(uint16_t cwtv);
// The low 5 bits of a channel setting: 1 left, 2 right, 3 adlib melodic, 4 adlib drum.
uint8_t ChannelTypeOf(uint8_t setting);

// Checks the header and fills ModuleInfo (but PatternBytes) and the channel
// records' Active and ChannelType. kNoError, else kWrongFormat.
PlayerError TakeModuleHeader(std::span<const uint8_t, kHeaderBytes> header);

}  // namespace player
