// Where a user's pictures go, as the desktop says: the window's screenshots
// land there rather than in whatever folder the program was started from.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace host {

using Environment = std::function<const char*(const char* name)>;

// $XDG_PICTURES_DIR, else the one the desktop's user-dirs.dirs names (in
// $XDG_CONFIG_HOME, else ~/.config), else ~/Pictures: the first that is a
// folder. None is made: a user without one gets the current folder.
std::filesystem::path PicturesFolder(const Environment& environment = std::getenv);

}  // namespace host
