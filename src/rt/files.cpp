// The run-time's calls into DOS: files on the emulated drive and the environment.
#include <algorithm>
#include <cctype>
#include <string>

#include "pc/cpu.h"
#include "pc/dos_layout.h"
#include "rt/runtime.h"

namespace rt {

namespace {

pc::Regs Dos(pc::Regs r) {
  pc::Int(0x21, r);
  return r;
}

}  // namespace

bool FileOpenRead(File& file, std::string_view name) {
  file.open = false;
  // The name goes to DOS as an ASCIIZ string: a zero inside it would open
  // another file than the one asked for.
  if (name.empty() || name.size() >= pc::dos::kNameBufferBytes ||
      name.find('\0') != std::string_view::npos)
    return false;
  uint8_t* buffer = pc::Ptr(pc::dos::kNameBuffer);
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = 0;

  pc::Regs r;
  r.ax = 0x3D00;   // open, read access
  r.ds = pc::dos::kNameBuffer.segment;
  r.dx = pc::dos::kNameBuffer.offset;
  r = Dos(r);
  if (r.carry()) return false;
  file.handle = r.ax;
  file.open = true;
  return true;
}

int32_t BlockRead(File& file, FarPtr buffer, uint16_t count) {
  if (!file.open) return -1;
  pc::Regs r;
  r.ax = 0x3F00;
  r.bx = file.handle;
  r.cx = count;
  r.ds = buffer.segment;
  r.dx = buffer.offset;
  r = Dos(r);
  return r.carry() ? -1 : int32_t(r.ax);
}

bool FileSeek(File& file, uint32_t position) {
  if (!file.open) return false;
  pc::Regs r;
  r.ax = 0x4200;   // from the start of the file
  r.bx = file.handle;
  r.cx = uint16_t(position >> 16);
  r.dx = uint16_t(position & 0xFFFF);
  r = Dos(r);
  return !r.carry();
}

void FileClose(File& file) {
  if (!file.open) return;
  pc::Regs r;
  r.ax = 0x3E00;
  r.bx = file.handle;
  Dos(r);
  file.open = false;
}

std::string GetEnv(std::string_view name) {
  const uint16_t environment = pc::PeekW(pc::dos::kPspSegment, pc::dos::kPspEnvironment);
  // Entries "NAME=value", each ended by a zero, the block by an empty entry;
  // the block never reaches past one segment.
  std::string entry;
  for (uint32_t offset = 0; offset < 0x10000; ++offset) {
    const char c = char(pc::PeekB(environment, uint16_t(offset)));
    if (c != '\0') {
      entry += c;
      continue;
    }
    if (entry.empty()) break;
    const size_t equals = entry.find('=');
    if (equals == name.size() &&
        std::equal(name.begin(), name.end(), entry.begin(), [](char a, char b) {
          return std::toupper(uint8_t(a)) == std::toupper(uint8_t(b));
        }))
      return entry.substr(equals + 1);
    entry.clear();
  }
  return {};
}

}  // namespace rt
