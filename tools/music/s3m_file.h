// Writing a module as an S3M file and reading one back.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module.h"

namespace music {

std::vector<uint8_t> WriteS3m(const Module& module);

// Reads what WriteS3m writes (and any plain S3M of 8-bit samples); an empty
// result with `error` set when the bytes are not such a file.
std::optional<Module> ReadS3m(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

}  // namespace music
