// The tools' words for a module the player refuses: each of the player's
// error codes said for a user, the cause the host sees for a file that cannot
// be opened, and the one line s3m-info and s3m-render both say.
#pragma once
#include <filesystem>
#include <string>

#include "player/player.h"

namespace apps {

std::string ErrorMeaning(player::PlayerError code);

// "no such file", "a link to no file", "is a directory", "not a regular
// file", "permission denied" for `file`; empty when the host sees no reason.
// The emulated DOS answers only "file not found" to the program, as a DOS would.
std::string OpenFailureCause(const std::filesystem::path& file);

// "cannot load FILE: code -4, the file cannot be opened (is a directory); the
// intro says " File does not exist. PROGRAM HALTED."".
std::string LoadRefusal(const std::filesystem::path& file, player::PlayerError code);

}  // namespace apps
