// Why a module file could not be opened, told from the host's side: the
// emulated DOS answers only "file not found" to the program, as a DOS would.
#pragma once
#include <filesystem>
#include <string>

namespace s3m_info {

// "no such file", "is a directory", "permission denied", "outside the
// drive ..." for `file` on the drive `drive` (its folder); empty when the
// host sees no reason.
std::string OpenFailureCause(const std::filesystem::path& file, const std::filesystem::path& drive);

}  // namespace s3m_info
