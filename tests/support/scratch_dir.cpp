// Scratch folders.
#include "support/scratch_dir.h"

#include <unistd.h>

#include <atomic>
#include <string>

namespace support {

// Builds a uniquely named folder, and removes it again on destruction.
ScratchDir::ScratchDir(std::string_view name) {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("intro_" + std::string(name) + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  // An earlier process with the same id may have left a folder here.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  // The error_code overload reports failure without throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

const std::filesystem::path& ProcessScratch() {
  static const ScratchDir folder("process");
  return folder.path();
}

}  // namespace support
