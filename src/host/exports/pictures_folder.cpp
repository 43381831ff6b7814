// The user's pictures folder, from the environment and the desktop's folder list.
#include "host/exports/pictures_folder.h"

#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace host {
namespace {

namespace fs = std::filesystem;

// Finds a folder by trying candidates in turn: each passes the test here, which turns an empty
// path, a missing one or a plain file into no answer, and the next is tried, down to the current
// folder.
std::optional<fs::path> Folder(const fs::path& path) {
  std::error_code error;
  if (!path.empty() && fs::is_directory(path, error)) return path;
  return std::nullopt;
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs, $HOME expanded.
std::optional<fs::path> FromUserDirs(const fs::path& list, const std::string& home) {
  std::ifstream in(list);
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(in, line);) {
    // A line that starts with the key cannot be empty, so back() is valid once the first test has
    // passed.
    if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    // The first matching line decides: if its folder does not exist, later lines are not read.
    return Folder(value);
  }
  return std::nullopt;
}

}  // namespace

fs::path PicturesFolder(const Environment& environment) {
  auto text = [&](const char* name) {
    // An unset variable reads as empty, so the tests below treat both alike.
    const char* value = environment(name);
    return std::string(value ? value : "");
  };
  if (const auto given = Folder(text("XDG_PICTURES_DIR"))) return *given;
  const std::string home = text("HOME");
  const fs::path config = !text("XDG_CONFIG_HOME").empty() ? fs::path(text("XDG_CONFIG_HOME"))
                          : !home.empty()                  ? fs::path(home) / ".config"
                                                           : fs::path();
  if (!config.empty()) {
    if (const auto listed = FromUserDirs(config / "user-dirs.dirs", home)) return *listed;
  }
  if (!home.empty()) {
    if (const auto pictures = Folder(fs::path(home) / "Pictures")) return *pictures;
  }
  return ".";
}

}  // namespace host
