// The running program's PSP and its environment block.
#include <cstring>
#include <string>
#include <vector>

#include "pc/dos_layout.h"
#include "pc/internal/dos_services.h"

namespace pc::dos {

namespace {

constexpr size_t kMaxBlasterLength = 127;
constexpr const char* kProgramPath = "C:\\INTRO.EXE";

std::string BlasterValue(const Config& config) {
  // The host's own variable describes no card of this machine, so it is
  // never read: unless told otherwise, the program finds the emulated card.
  std::string value = config.blaster ? *config.blaster : BlasterFor(config.soundCard);
  // A value from outside must not break the block: no zeros, no control
  // characters, and a length that leaves room for the rest.
  std::string clean;
  for (char c : value)
    if (uint8_t(c) >= 0x20) clean += c;
  if (clean.size() > kMaxBlasterLength) clean.resize(kMaxBlasterLength);
  return clean;
}

void WriteEnvironment(const Config& config) {
  std::vector<std::string> entries = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};
  if (const std::string blaster = BlasterValue(config); !blaster.empty())
    entries.push_back("BLASTER=" + blaster);

  std::string block;
  for (const std::string& entry : entries) block += entry + '\0';
  block += '\0';
  // Since DOS 3: a count of strings that follow, then the program's path.
  block += '\1';
  block += '\0';
  block += kProgramPath;
  block += '\0';
  static_assert(kMaxBlasterLength + 64 < kEnvironmentParagraphs * kParagraph);

  uint8_t* memory = Ptr(kEnvironmentSegment, 0);
  std::memset(memory, 0, kEnvironmentParagraphs * kParagraph);
  std::memcpy(memory, block.data(), block.size());
}

void WritePsp() {
  uint8_t* psp = Ptr(kPspSegment, 0);
  std::memset(psp, 0, kPspParagraphs * kParagraph);
  psp[0] = 0xCD;   // INT 20h, the old way to end
  psp[1] = 0x20;
  PokeW(kPspSegment, kPspMemoryTop, kFreeMcbSegment);
  PokeW(kPspSegment, kPspEnvironment, kEnvironmentSegment);
  PokeB(kPspSegment, kPspCommandTail, 0);   // no arguments
  PokeB(kPspSegment, kPspCommandTail + 1, 0x0D);
}

}  // namespace

void BuildProgramSegment(const Config& config) {
  WritePsp();
  WriteEnvironment(config);
}

}  // namespace pc::dos
