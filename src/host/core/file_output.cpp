/*
 * Writes a block of bytes or a text to a file in one go, replacing what was there, and reports
 * failure as false with a message built from errno.
 */
#include "host/core/file_output.h"

#include <cerrno>
#include <cstring>

namespace host {

std::string CannotWrite(const std::filesystem::path& file) {
  return "cannot write " + file.string() + ": " + std::strerror(errno);
}

bool WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                    std::string& error) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    error = CannotWrite(file);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The close comes first in the test so that the file is closed even after a short write;
  // buffered data may also fail only here.
  if (std::fclose(out) != 0 || !written) {
    error = CannotWrite(file);
    return false;
  }
  return true;
}

bool WriteWholeFile(const std::filesystem::path& file, std::string_view text, std::string& error) {
  return WriteWholeFile(
      file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

}  // namespace host
