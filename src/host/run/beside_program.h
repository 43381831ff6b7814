// Where an installed program finds the files installed with it: a folder
// named relative to the folder of its own binary, so that an installed
// prefix still works when it is moved ("../share/snow" from games/).
#pragma once
#include <filesystem>

namespace host {

// That folder, or empty when the binary's own place cannot be known.
std::filesystem::path BesideProgram(const std::filesystem::path& relative);

}  // namespace host
