// Why a module file could not be opened, found out on the host's side.
#include "apps/s3m_info/open_failure.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace s3m_info {

namespace fs = std::filesystem;

std::string OpenFailureCause(const fs::path& file, const fs::path& drive) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (!fs::exists(status)) {
    // The status call follows links, so a dangling link counts as missing; symlink_status looks at
    // the link itself.
    return fs::is_symlink(fs::symlink_status(file, error)) ? "a link to no file" : "no such file";
  }
  if (fs::is_directory(status)) return "is a directory";
  // The emulated drive follows no link out of itself.
  const fs::path target = fs::canonical(file, error);
  const fs::path root = fs::canonical(drive, error);
  const fs::path within = target.lexically_relative(root);
  // With root /d, the target /m/a.s3m becomes ../m/a.s3m, and the leading ".." shows it lies
  // outside.
  if (!error && (within.empty() || *within.begin() == "..")) {
    return "outside the drive: a link to " + target.string() + ", which the emulated drive does not follow";
  }
  if (!fs::is_regular_file(status)) return "not a regular file";
  if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
    std::fclose(in);
  } else if (errno == EACCES || errno == EPERM) {
    return "permission denied";
  }
  return {};
}

}  // namespace s3m_info
