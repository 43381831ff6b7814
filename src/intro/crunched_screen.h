// The compact run-length form of a coloured text screen, decoded straight
// into text memory (character, attribute pairs, 160 bytes a row).
#pragma once
#include <cstdint>
#include <span>

namespace intro {

constexpr int kTextRowBytes = 160;
constexpr int kTextScreenBytes = 4000;

// The byte codes of the form; every other value from 20h up is a character.
namespace crunch {
constexpr uint8_t kLastForeground = 0x0F;   // 00h..0Fh: foreground = value
constexpr uint8_t kFirstBackground = 0x10;  // 10h..17h: background = value - 10h
constexpr uint8_t kLastBackground = 0x17;
constexpr uint8_t kNewLine = 0x18;          // to the row below where this line began
constexpr uint8_t kSpaceRun = 0x19;         // n: n + 1 spaces
constexpr uint8_t kCharacterRun = 0x1A;     // n, c: n + 1 copies of c
constexpr uint8_t kToggleBlink = 0x1B;
constexpr uint8_t kFirstCharacter = 0x20;
}  // namespace crunch

// Decodes every byte of `data` into `destination`, starting at its first cell
// with the running attribute 0. Cells that fall past the end of `destination`
// are not written, and a run whose operand bytes are missing ends the decoding.
void DecodeCrunchedScreen(std::span<const uint8_t> data, std::span<uint8_t> destination);

}  // namespace intro
