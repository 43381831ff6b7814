// Resolving DOS names on the emulated drive.
#include "pc/drive.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "pc/cp437.h"
#include "pc/internal/dos_services.h"

namespace pc::dos {

namespace fs = std::filesystem;

namespace {

constexpr char kDriveLetter = 'C';

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Characters that DOS refuses in a name (and the host must never see as part
// of one): control codes, wildcards and the device and redirection marks.
bool IsValidNameCharacter(char c) {
  const uint8_t u = uint8_t(c);
  return u >= 0x20 && u != 0x7F && std::string_view("\"*+,:;<=>?[]|").find(c) == std::string_view::npos;
}

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

bool Inside(const fs::path& root, const fs::path& path) {
  auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end();
}

// The entry of `directory` named `name` without regard to case: the exact
// spelling when it exists, else the first match in byte order, so that the
// choice does not depend on the order the host lists the directory in.
std::optional<fs::path> FindEntry(const fs::path& directory, const std::string& name) {
  std::error_code error;
  std::optional<std::string> found;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (entry == name) return directory / entry;
    if (SameNameIgnoringCase(entry, name) && (!found || entry < *found)) found = entry;
  }
  if (!found) return std::nullopt;
  return directory / *found;
}

// Splits the name into the components below the drive's root, or gives the
// error that refuses it.
std::optional<std::vector<std::string>> Components(std::string_view name, uint16_t& error) {
  if (name.size() >= 2 && name[1] == ':') {
    if (FoldCase(name[0]) != kDriveLetter) {
      error = kPathNotFound;
      return std::nullopt;
    }
    name.remove_prefix(2);
  }
  // The drive's root is the current directory, so a leading separator changes nothing.
  if (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);

  std::vector<std::string> components;
  size_t start = 0;
  for (;;) {
    const size_t end = std::find_if(name.begin() + start, name.end(), IsSeparator) - name.begin();
    const std::string_view component = name.substr(start, end - start);
    const bool last = end == name.size();
    if (component.empty() || !std::all_of(component.begin(), component.end(), IsValidNameCharacter)) {
      error = last ? kFileNotFound : kPathNotFound;
      return std::nullopt;
    }
    if (component == "..") {
      if (components.empty()) {   // above the drive's root
        error = kAccessDenied;
        return std::nullopt;
      }
      components.pop_back();
    } else if (component != ".") {
      components.push_back(Cp437ToUtf8(component));
    }
    if (last) break;
    start = end + 1;
  }
  if (components.empty()) {   // the root itself is no file
    error = kAccessDenied;
    return std::nullopt;
  }
  return components;
}

}  // namespace

bool NamesTheOneFile(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') {
    if (FoldCase(name[0]) != kDriveLetter) return false;
    name.remove_prefix(2);
  }
  if (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
  return SameNameIgnoringCase(name, kOneFileName);
}

DriveLookup ResolveOnDrive(const fs::path& root, std::string_view name) {
  DriveLookup lookup;
  if (root.empty()) {
    lookup.error = kPathNotFound;
    return lookup;
  }
  std::optional<std::vector<std::string>> components = Components(name, lookup.error);
  if (!components) return lookup;

  fs::path current = root;
  std::error_code error;
  for (size_t i = 0; i < components->size(); ++i) {
    const bool last = i + 1 == components->size();
    std::optional<fs::path> entry = FindEntry(current, (*components)[i]);
    if (!entry) {
      lookup.error = last ? kFileNotFound : kPathNotFound;
      return lookup;
    }
    // A symbolic link may point anywhere: follow it, and refuse what it
    // leads to unless that is inside the drive.
    const fs::path resolved = fs::canonical(*entry, error);
    if (error) {
      lookup.error = last ? kFileNotFound : kPathNotFound;
      return lookup;
    }
    if (!Inside(root, resolved)) {
      lookup.error = kAccessDenied;
      return lookup;
    }
    const fs::file_status status = fs::status(resolved, error);
    if (!last && !fs::is_directory(status)) {
      lookup.error = kPathNotFound;
      return lookup;
    }
    if (last && !fs::is_regular_file(status)) {
      lookup.error = fs::is_directory(status) ? kAccessDenied : kFileNotFound;
      return lookup;
    }
    current = resolved;
  }
  lookup.hostPath = current;
  return lookup;
}

}  // namespace pc::dos
