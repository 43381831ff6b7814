// A module given in memory, as a file the virtual PC's drive can hold: a
// folder of its own under TMPDIR (or /tmp), gone with the object.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace snowplay {

class ScratchModule {
 public:
  // Empty, with the reason in `problem`, when the folder or file cannot be made.
  static std::optional<ScratchModule> Write(const void* data, size_t size, std::string& problem);
  ScratchModule(ScratchModule&& other) noexcept;
  ScratchModule& operator=(ScratchModule&&) = delete;
  ~ScratchModule();
  std::string path() const { return (folder_ / "MODULE.S3M").string(); }

 private:
  explicit ScratchModule(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::filesystem::path folder_;
};

}  // namespace snowplay
