// Reads the committed module once for all tests of the suite.
#include "committed_module.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "s3m_file.h"

namespace music_test {

// Loads the module file's raw bytes and the module parsed from them on first use, then hands out
// references to the same two objects.
std::string MusicFolder() { return std::string(INTRO_SOURCE_DIR) + "/music"; }

const std::vector<uint8_t>& CommittedBytes() {
  // A throw leaves the static unset, so the next call tries again; after a success the reference
  // stays valid until the process exits.
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream in(MusicFolder() + "/" + std::string(settings::kModuleFileName), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the committed module");
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

const music::Module& CommittedModule() {
  static const music::Module module = [] {
    std::string error;
    auto read = music::ReadS3m(CommittedBytes(), &error);
    if (!read) throw std::runtime_error("committed module unreadable: " + error);
    return *read;
  }();
  return module;
}

}  // namespace music_test
