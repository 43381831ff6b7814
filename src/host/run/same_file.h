// Whether an output would land on a file the program reads: by any path to
// it (a hard or symbolic link, "./", another letter case on a drive that
// folds case), so that a program refuses before it writes a byte rather than
// destroy its own input.
#pragma once
#include <filesystem>

namespace host {

// True when `a` and `b` name one file: by device and inode when both exist,
// by their canonical paths when neither does. One that exists and one that
// does not are never the same.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// True when the open file `descriptor` (standard output) is `file`.
bool SameFile(const std::filesystem::path& file, int descriptor);

}  // namespace host
