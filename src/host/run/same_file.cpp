// One file by any path: the host's device and inode, or the canonical path.
#include "host/run/same_file.h"

#include <sys/stat.h>

#include <system_error>

namespace host {
namespace {

namespace fs = std::filesystem;

// An inode number is unique only within its device, so both must match.
bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

fs::path CanonicalKey(const fs::path& file) {
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error).lexically_normal();
  const fs::path key = fs::weakly_canonical(absolute, error);
  return error ? absolute : key;
}

}  // namespace

bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat first {}, second {};
  // stat follows symbolic links, so a link and its target report one inode. Any failure counts as
  // a file that does not exist.
  const bool aExists = ::stat(a.c_str(), &first) == 0;
  const bool bExists = ::stat(b.c_str(), &second) == 0;
  if (aExists && bExists) return SameInode(first, second);
  if (aExists || bExists) return false;
  return CanonicalKey(a) == CanonicalKey(b);
}

bool SameFile(const fs::path& file, int descriptor) {
  struct stat named {}, open {};
  // Only a regular file can match: a terminal, a pipe or /dev/null as standard output gives false,
  // even when `file` names that same device.
  return ::stat(file.c_str(), &named) == 0 && ::fstat(descriptor, &open) == 0 && S_ISREG(open.st_mode) &&
         SameInode(named, open);
}

}  // namespace host
