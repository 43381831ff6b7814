// A whole file's bytes, for tests that read back what a program wrote
// ("" when it cannot be read).
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace support {

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace support
