// The emulated drive C: a host directory in which DOS names resolve without
// regard to case, and out of which no name leads.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pc::dos {

// The name of the file on a drive that holds one host file alone
// (Config::driveFile).
inline constexpr std::string_view kOneFileName = "MODULE.S3M";

struct DriveLookup {
  std::filesystem::path hostPath;   // canonical, inside the drive; empty on error
  uint16_t error = 0;               // DOS error code: 2, 3 or 5
};

// `root` must be canonical (or empty when the drive's directory does not
// exist). `name` is a DOS path: an optional "C:", components separated by '\'
// or '/', "." and ".." within the drive. The result is a regular file.
DriveLookup ResolveOnDrive(const std::filesystem::path& root, std::string_view name);

// On a drive of one file: whether the DOS path `name` ("C:\\MODULE.S3M",
// "module.s3m") names it.
bool NamesTheOneFile(std::string_view name);

}  // namespace pc::dos
