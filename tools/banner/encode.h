// The banner in the compact text-screen form, and the check of that form.
#pragma once
#include <cstdint>
#include <vector>

#include "banner_source.h"

namespace banner {

// Encodes the rows from the top-left cell: new lines down to the first row,
// then every cell, with runs wherever they are shorter.
std::vector<uint8_t> EncodeBanner(const BannerSource& source);

// Decodes `data` with the program's own decoder and throws std::runtime_error
// unless it paints exactly the source's cells and leaves every other row alone.
void VerifyBanner(const BannerSource& source, const std::vector<uint8_t>& data);

}  // namespace banner
