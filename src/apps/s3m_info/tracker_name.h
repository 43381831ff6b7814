// The tracker that wrote an S3M file, told by its tracker word (Cwt/v).
#pragma once
#include <cstdint>
#include <string>

namespace s3m_info {

// "Scream Tracker 3.20" for 1320h, "Impulse Tracker 2.15" for 3215h; empty
// when the word names no tracker known here.
std::string TrackerName(uint16_t cwtv);

}  // namespace s3m_info
