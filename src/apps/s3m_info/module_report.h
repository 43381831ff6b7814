// What the loader made of a module: the header's values, the order list, and
// where every pattern and sample went, printed to standard output.
#pragma once
#include <cstdint>
#include <optional>

namespace s3m_info {

// After a successful load. `cwtv` is the file's tracker word, when it could
// be read; the song's length is stepped at `mixRate` Hz.
void PrintModule(std::optional<uint16_t> cwtv, uint16_t mixRate);

}  // namespace s3m_info
