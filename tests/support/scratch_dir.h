// A fresh, empty folder of this process's own under the system's temporary
// folder, removed with everything in it when the object goes. Its name holds
// the process id and a counter, so test programs that run at the same time
// (ctest -j, several checkouts on one machine) never share one.
#pragma once
#include <filesystem>
#include <string_view>

namespace support {

class ScratchDir {
 public:
  explicit ScratchDir(std::string_view name);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& inside) const { return path_ / inside; }

 private:
  std::filesystem::path path_;
};

// This process's own scratch folder, made at the first call and removed when
// the process ends: for tests that want fixed file names of their own.
const std::filesystem::path& ProcessScratch();

}  // namespace support
