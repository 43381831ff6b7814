// The card's configuration from the BLASTER environment variable, for
// example "A220 I5 D1 H5 P330 T6".
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "blaster/detection.h"
#include "blaster/sound_setup.h"
#include "rt/runtime.h"

namespace blaster {
namespace {

// The decimal conversion of a field: plain digits only, nothing else.
std::optional<int> Decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The text right after the first `letter`, `length` characters at most.
std::optional<std::string_view> Field(std::string_view value, char letter, size_t length) {
  size_t at = value.find(letter);
  if (at == std::string_view::npos) return std::nullopt;
  return value.substr(at + 1, length);
}

// A number that is one of `accepted`.
template <size_t N>
std::optional<int> Accepted(std::optional<int> number, const int (&accepted)[N]) {
  if (number && std::find(std::begin(accepted), std::end(accepted), *number) != std::end(accepted)) return number;
  return std::nullopt;
}

std::optional<int> NumberField(std::string_view value, char letter, size_t length) {
  auto text = Field(value, letter, length);
  return text ? Decimal(*text) : std::nullopt;
}

// Two characters, or one when the second is a space or the end.
std::optional<int> IrqField(std::string_view value) {
  auto text = Field(value, 'I', 2);
  if (!text) return std::nullopt;
  if (text->size() == 2 && (*text)[1] == ' ') text = text->substr(0, 1);
  return Accepted(Decimal(*text), {2, 5, 7, 10});
}

// Three decimal digits, 2, then 2..8, then any, read as hexadecimal ones.
std::optional<uint16_t> PortField(std::string_view value) {
  auto text = Field(value, 'A', 3);
  if (!text || text->size() != 3 || !Decimal(*text)) return std::nullopt;
  int middle = (*text)[1] - '0';
  if ((*text)[0] != '2' || middle < 2 || middle > 8) return std::nullopt;
  return uint16_t(0x200 + middle * 0x10 + ((*text)[2] - '0'));
}

}  // namespace

bool ReadBlasterEnvironment() {
  std::string value = rt::GetEnv("BLASTER");
  std::transform(value.begin(), value.end(), value.begin(), [](char c) { return char(std::toupper(uint8_t(c))); });
  if (value.empty()) return false;
  auto type = Accepted(NumberField(value, 'T', 1), {kCardTypeSb1, kCardTypeSbPro, kCardTypeSb2, kCardTypeSbPro2,
                                                    kCardTypeSbProMca, kCardTypeSb16});
  auto dma8 = Accepted(NumberField(value, 'D', 1), {0, 1, 3});
  auto irq = IrqField(value);
  auto dma16 = Accepted(NumberField(value, 'H', 1), {5, 6, 7, 8, 9});
  auto port = PortField(value);
  if (!type || !dma8 || !irq || !port) return false;
  SetCardConfig(uint8_t(*type), uint8_t(*dma8), dma16 ? uint8_t(*dma16) : uint8_t(0xFF), uint8_t(*irq), *port);
  return true;
}

}  // namespace blaster
