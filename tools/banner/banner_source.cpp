// Parser of the banner source: a colour map, the first screen row, the art
// rows and the colour rows, each row between two | marks.
#include "banner_source.h"

#include <charconv>
#include <map>
#include <sstream>
#include <stdexcept>

namespace banner {
namespace {

// Parsing takes two passes. The first walks the lines with a section state, which headings switch,
// and gathers art bytes and colour letters in two separate lists. The second runs once the text is
// used up, pairs the lists cell by cell and swaps letters for attributes. Row widths and counts
// are settled before it starts, so it indexes both lists without further checks.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// The characters the art may use: printable ASCII and the shading blocks.
std::vector<uint8_t> ToCp437(const std::string& utf8, int line) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = uint8_t(utf8[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(byte);
      ++i;
      continue;
    }
    // U+2591..U+2593 are E2 96 91..93 in UTF-8.
    if (i + 2 < utf8.size() && byte == 0xE2 && uint8_t(utf8[i + 1]) == 0x96) {
      const auto last = uint8_t(utf8[i + 2]);
      if (last >= 0x91 && last <= 0x93) {
        out.push_back(uint8_t(0xB0 + (last - 0x91)));
        i += 3;
        continue;
      }
    }
    Fail(line, "only printable ASCII and the shading blocks may be used");
  }
  return out;
}

std::string Framed(const std::string& text, int line) {
  // The size test refuses a lone |, which would pass as both front and back; || yields an empty
  // string.
  if (text.size() < 2 || text.front() != '|' || text.back() != '|') {
    Fail(line, "a row must stand between two | marks");
  }
  return text.substr(1, text.size() - 2);
}

}  // namespace

BannerSource ParseBanner(const std::string& text) {
  BannerSource source;
  std::map<char, int> colours;
  std::vector<std::vector<uint8_t>> art;
  std::vector<std::string> letters;
  enum class Section { Header, Art, Colours } section = Section::Header;

  std::istringstream in(text);
  std::string row;
  for (int line = 1; std::getline(in, row); ++line) {
    if (row.empty() || row.front() == '#') continue;
    std::istringstream words(row);
    std::string keyword;
    words >> keyword;
    // Headings are tested before the section, so they work from any section; a framed row cannot
    // match one, as its first word begins with |.
    if (keyword == "art") {
      section = Section::Art;
    } else if (keyword == "colours") {
      section = Section::Colours;
    } else if (section == Section::Art) {
      std::vector<uint8_t> cells = ToCp437(Framed(row, line), line);
      // Counted after conversion, since a shading block is three bytes of source but one cell.
      if (cells.size() != size_t(kColumns)) Fail(line, "an art row must be 80 cells wide");
      art.push_back(std::move(cells));
    } else if (section == Section::Colours) {
      std::string cells = Framed(row, line);
      if (cells.size() != size_t(kColumns)) Fail(line, "a colour row must be 80 cells wide");
      letters.push_back(std::move(cells));
    } else if (keyword == "colour") {
      std::string letter, hex;
      words >> letter >> hex;
      unsigned attribute = 0;
      const auto parsed = std::from_chars(hex.data(), hex.data() + hex.size(), attribute, 16);
      // from_chars stops at the first character that is no hex digit, so the pointer test refuses
      // 1G; 100 parses but exceeds 0xFF.
      if (letter.size() != 1 || parsed.ec != std::errc() || parsed.ptr != hex.data() + hex.size() ||
          attribute > 0xFF) {
        Fail(line, "expected: colour <letter> <attribute, two hex digits>");
      }
      colours[letter[0]] = int(attribute);
      source.colours.push_back(colours[letter[0]]);
    } else if (keyword == "first-row") {
      if (!(words >> source.firstRow)) Fail(line, "expected: first-row <screen row, 1..25>");
    } else {
      Fail(line, "unknown keyword '" + keyword + "'");
    }
  }

  if (art.empty() || art.size() != letters.size()) {
    throw std::runtime_error("the art and the colours must have the same, non-zero number of rows");
  }
  // With two art rows, first-row 24 gives 23 + 2 = 25 and fits; 25 gives 26 and is refused.
  if (source.firstRow < 1 || source.firstRow - 1 + int(art.size()) > kRows) {
    throw std::runtime_error("the art does not fit on the 25 rows of the screen");
  }
  for (size_t r = 0; r < art.size(); ++r) {
    std::vector<Cell> cells(kColumns);
    for (int c = 0; c < kColumns; ++c) {
      cells[c].character = art[r][c];
      const char letter = letters[r][c];
      // A blank letter leaves the attribute open, which is allowed just for a space, where no
      // foreground shows.
      if (letter == ' ') {
        if (art[r][c] != ' ') {
          throw std::runtime_error("art row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                                   ": a character needs a colour letter");
        }
        continue;
      }
      const auto found = colours.find(letter);
      if (found == colours.end()) {
        throw std::runtime_error(std::string("colour letter '") + letter + "' is not in the map");
      }
      cells[c].attribute = found->second;
    }
    source.rows.push_back(std::move(cells));
  }
  return source;
}

}  // namespace banner
