// The readable source of the banner: rows of characters and of colour letters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace banner {

constexpr int kColumns = 80;
constexpr int kRows = 25;
// A cell whose colour is left open: a space in any attribute of the colour
// map that has a black background.
constexpr int kAnyForegroundOnBlack = -1;

struct Cell {
  uint8_t character = ' ';   // code page 437
  int attribute = kAnyForegroundOnBlack;
};

struct BannerSource {
  int firstRow = 1;                      // 1-based screen row of the first art row
  std::vector<int> colours;              // the attributes of the colour map, in its order
  std::vector<std::vector<Cell>> rows;   // each exactly kColumns cells
};

// Parses the source text; throws std::runtime_error naming the line at fault.
BannerSource ParseBanner(const std::string& text);

}  // namespace banner
