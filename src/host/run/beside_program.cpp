// The folder of the running binary, for what was installed beside it.
#include "host/run/beside_program.h"

#include <system_error>

namespace host {

std::filesystem::path BesideProgram(const std::filesystem::path& relative) {
  std::error_code error;
  // The binary itself, whatever name or link it was started by.
  const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || binary.empty()) return {};
  return (binary.parent_path() / relative).lexically_normal();
}

}  // namespace host
