// What each of the player's error codes means, said for a user of s3m-info.
#pragma once
#include <string>

#include "player/player.h"

namespace s3m_info {

std::string ErrorMeaning(player::PlayerError code);

}  // namespace s3m_info
