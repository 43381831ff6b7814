// Output files written with a message that names the file when it fails.
#include "host/exports/file_output.h"

#include <cerrno>
#include <cstring>

#include "host/exports/part_file.h"

namespace host {

// Both writers send their bytes through a PartFile, and the message built here reads errno, so it
// must run before another call can change that value.
std::string CannotWrite(const std::filesystem::path& file) {
  return "cannot write " + file.string() + ": " + std::strerror(errno);
}

bool WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                    std::string& error) {
  PartFile out;
  if (!out.Open(file, error)) return false;
  // The result can be dropped, since PartFile keeps the first failure and Commit reports it.
  out.Write(bytes.data(), bytes.size());
  return out.Commit(error);
}

bool WriteWholeFile(const std::filesystem::path& file, std::string_view text, std::string& error) {
  return WriteWholeFile(
      file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

}  // namespace host
