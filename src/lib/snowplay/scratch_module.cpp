/*
 * Puts a module held in memory into a file inside a freshly made folder, which the object owns and
 * removes when it is destroyed.
 */
#include "lib/snowplay/scratch_module.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace snowplay {

std::optional<ScratchModule> ScratchModule::Write(const void* data, size_t size, std::string& problem) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/snowplay-XXXXXX";
  // mkdtemp replaces the six X's in place, so pattern then holds the folder's real name.
  if (mkdtemp(pattern.data()) == nullptr) {
    problem = "cannot make a scratch folder for the module: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  // Owning the folder from here on removes it after a failed write too.
  ScratchModule scratch{std::filesystem::path(pattern)};
  std::FILE* file = std::fopen(scratch.path().c_str(), "wb");
  bool written = file != nullptr && (size == 0 || std::fwrite(data, 1, size, file) == size);
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) {
    problem = "cannot write the module to a scratch file: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  return scratch;
}

// A moved-from path may keep its text; without the clear both objects would delete the folder.
ScratchModule::ScratchModule(ScratchModule&& other) noexcept : folder_(std::move(other.folder_)) { other.folder_.clear(); }

ScratchModule::~ScratchModule() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace snowplay
