// The machine's options: expanded memory, the sound card, BLASTER.
#include "host/run/machine_options.h"

#include <charconv>
#include <system_error>
#include <utility>

namespace host {
namespace {

constexpr std::string_view kGroup = "Machine";

// The version's two digits become the two hexadecimal digits of emsVersion: "4.0" is 0x40. The
// text must match exactly, so "4" is refused.
void SetEmsVersion(pc::Config& machine, std::string_view option, std::string_view v) {
  if (v == "3.2") {
    machine.emsVersion = 0x32;
  } else if (v == "4.0") {
    machine.emsVersion = 0x40;
  } else {
    throw BadValue(option, v, "3.2 or 4.0");
  }
}

// Names are compared as written, so "SB16" is refused. A new card needs its row here and its name
// in the message below and in the help of --card.
void SetCard(pc::Config& machine, std::string_view option, std::string_view v) {
  static constexpr std::pair<std::string_view, pc::SoundCardType> kCards[] = {
      {"none", pc::SoundCardType::None}, {"sb1", pc::SoundCardType::Sb1}, {"sb2", pc::SoundCardType::Sb2},
      {"sbpro", pc::SoundCardType::SbPro}, {"sb16", pc::SoundCardType::Sb16}};
  for (const auto& [name, type] : kCards) {
    if (v == name) {
      machine.soundCard.type = type;
      return;
    }
  }
  throw BadValue(option, v, "none, sb1, sb2, sbpro or sb16");
}

// A base port 2X0h, written in hexadecimal with or without the h: 220, 240h.
void SetCardPort(pc::Config& machine, std::string_view option, std::string_view v) {
  std::string_view digits = v;
  // One h at the end is dropped: "240h" leaves "240", which is read as 0x240. A lone "h" leaves
  // nothing and is refused below.
  if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H')) digits.remove_suffix(1);
  unsigned port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port, 16);
  // from_chars stops at the first character that is no hexadecimal digit, so the whole text was
  // read only if end is at its end: "0x220" stops at the x and is refused. A number too large sets
  // error. The last test keeps to multiples of 0x10, so 0x225 fails although it is in range.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || port < 0x200 ||
      port > 0x2F0 || port % 0x10 != 0) {
    throw BadValue(option, v, "a base port 2X0 in hexadecimal, from 200 to 2F0");
  }
  machine.soundCard.port = uint16_t(port);
}

}  // namespace

// Each row writes straight into the given machine when its option is read, so an option that is
// left out leaves the field at the default it had. The defaults named in the help texts are not
// set here and must be kept in step with pc::Config by hand.
OptionTable MachineOptions(pc::Config& m) {
  using Value = std::string_view;
  // The casts to uint8_t lose nothing within the limits handed to WholeNumber, the largest of
  // which is 15. For --blaster the word none becomes an empty string, while leaving the option out
  // does not touch the variable.
  return {
      {"--no-ems", "", kGroup, "no expanded-memory manager", [&m](Value, Value) { m.ems = false; }},
      {"--ems-pages", "N", kGroup, "16 KB pages in the expanded-memory pool (default 256)",
       [&m](Value o, Value v) { m.emsPages = WholeNumber(o, v, 0, kMaxEmsPages); }},
      {"--ems-version", "V", kGroup, "expanded-memory version, 3.2 or 4.0 (default 4.0)",
       [&m](Value o, Value v) { SetEmsVersion(m, o, v); }},
      {"--card", "TYPE", kGroup, "the sound card: none, sb1, sb2, sbpro or sb16 (default sb16)",
       [&m](Value o, Value v) { SetCard(m, o, v); }},
      {"--card-port", "2X0", kGroup, "the card's base port in hexadecimal (default 220)",
       [&m](Value o, Value v) { SetCardPort(m, o, v); }},
      {"--card-irq", "N", kGroup, "the card's interrupt line, 2 to 15 (default 7)",
       [&m](Value o, Value v) { m.soundCard.irq = uint8_t(WholeNumber(o, v, 2, 15)); }},
      {"--card-dma", "N", kGroup, "the card's 8-bit DMA channel, 0 to 3 (default 1)",
       [&m](Value o, Value v) { m.soundCard.dma8 = uint8_t(WholeNumber(o, v, 0, 3)); }},
      {"--card-hdma", "N", kGroup, "the card's 16-bit DMA channel, 5 to 7 (default 5)",
       [&m](Value o, Value v) { m.soundCard.dma16 = uint8_t(WholeNumber(o, v, 5, 7)); }},
      {"--blaster", "TEXT|none", kGroup,
       "the program's BLASTER variable (default: the card's own,\n"
       "such as A220 I7 D1 H5 T6); none: no variable",
       [&m](Value, Value v) { m.blaster = v == "none" ? std::string() : std::string(v); }},
  };
}

}  // namespace host
