// Writing output files with a message that names the file when it fails.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace host {

// The file appears whole or not at all (see part_file.h).
bool WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                    std::string& error);
bool WriteWholeFile(const std::filesystem::path& file, std::string_view text, std::string& error);

// "cannot write FILE: REASON" from errno.
std::string CannotWrite(const std::filesystem::path& file);

}  // namespace host
