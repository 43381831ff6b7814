// Reading the module file through the run-time's files.
#include "player/internal/module_file.h"

#include "rt/runtime.h"

namespace player {
namespace {

rt::File file;
uint32_t ReadPosition = 0;          // the file offset of the next byte read
std::string openedName;             // the name that opened, for reopening
pc::FarPtr skipBuffer{};

bool OpenByName(std::string_view name) {
  if (!rt::FileOpenRead(file, name)) return false;
  openedName = std::string(name);
  ReadPosition = 0;
  return true;
}

}  // namespace

std::string NameWithS3mExtension(std::string_view name) {
  size_t nameStart = name.find_last_of("\\/:");
  nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
  size_t dot = name.rfind('.');
  std::string_view stem = dot == std::string_view::npos || dot < nameStart ? name : name.substr(0, dot);
  return std::string(stem) + ".S3M";
}

bool OpenModuleFile(std::string_view name) {
  if (!OpenByName(name) && !OpenByName(NameWithS3mExtension(name))) return false;
  // Taken afresh by every load (each load gives it back at its end): a value
  // left by a program that ended in the middle of a load is no block.
  skipBuffer = rt::GetMem(kSkipBufferBytes);
  return true;
}

bool ReopenModuleFile() {
  CloseModuleFile();
  return OpenByName(openedName);
}

void CloseModuleFile() {
  if (file.open) rt::FileClose(file);
}

void ReleaseSkipBuffer() {
  if (skipBuffer.IsNull()) return;
  rt::FreeMem(skipBuffer, kSkipBufferBytes);
  skipBuffer = {};
}

pc::FarPtr SkipBuffer() { return skipBuffer; }

uint16_t ReadAvailable(pc::FarPtr to, uint16_t count) {
  if (!file.open || count == 0) return 0;
  int32_t got = rt::BlockRead(file, to, count);
  if (got <= 0) return 0;
  ReadPosition += uint32_t(got);
  return uint16_t(got);
}

bool ReadBytes(pc::FarPtr to, uint16_t count) { return ReadAvailable(to, count) == count; }

bool SkipBytes(uint32_t count) {
  for (; count >= kSkipBufferBytes; count -= kSkipBufferBytes) {
    if (!ReadBytes(skipBuffer, kSkipBufferBytes)) return false;
  }
  return ReadBytes(skipBuffer, uint16_t(count));
}

bool GoToOffset(uint32_t target) {
  if (target < ReadPosition) {
    if (!ReopenModuleFile() || !rt::FileSeek(file, target)) return false;
    ReadPosition = target;
    return true;
  }
  return SkipBytes(target - ReadPosition);
}

}  // namespace player
