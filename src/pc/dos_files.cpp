// DOS file handles on the emulated drive: open for reading, read, seek, close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "pc/drive.h"
#include "pc/internal/device.h"
#include "pc/internal/dos_services.h"
#include "pc/memory.h"

namespace pc::dos {

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kFirstFileHandle = 5;   // 0..4: the standard devices
constexpr uint16_t kHandleCount = 20;      // the PSP's handle table
constexpr uint16_t kMaxNameLength = 128;

struct HandleEntry {
  int descriptor = -1;
  int64_t position = 0;
};

fs::path driveRoot;                               // canonical; empty when the directory is missing
std::array<HandleEntry, kHandleCount> openFiles;     // by handle

HandleEntry* FileOf(uint16_t handle) {
  if (handle < kFirstFileHandle || handle >= kHandleCount || openFiles[handle].descriptor < 0)
    return nullptr;
  return &openFiles[handle];
}

void CloseAll() {
  for (HandleEntry& file : openFiles) {
    if (file.descriptor >= 0) ::close(file.descriptor);
    file = HandleEntry{};
  }
}

// The ASCIIZ name at DS:DX, at most kMaxNameLength characters.
bool ReadName(const Regs& r, std::string& name) {
  for (uint16_t i = 0; i <= kMaxNameLength; ++i) {
    const char c = char(PeekB(r.ds, uint16_t(r.dx + i)));
    if (c == '\0') return true;
    name += c;
  }
  return false;
}

// Copies bytes to seg:offset as the processor would store them: the offset
// wraps within the segment.
void StoreBytes(uint16_t segment, uint16_t offset, const uint8_t* bytes, size_t count) {
  const size_t first = std::min<size_t>(count, 0x10000 - offset);
  CopyToMemory(Far(segment, offset), std::span<const uint8_t>(bytes, first));
  CopyToMemory(Far(segment, 0), std::span<const uint8_t>(bytes + first, count - first));
}

}  // namespace

void OpenDrive(const fs::path& directory) {
  CloseAll();
  std::error_code error;
  driveRoot = fs::canonical(directory, error);
  if (error || !fs::is_directory(driveRoot, error)) driveRoot.clear();
}

// 3Dh: DS:DX the name, AL the access mode; AX = the handle. The drive is
// read-only: asking to write is refused.
void OpenFile(Regs& r) {
  if ((r.al() & 0x07) != 0) return Fail(r, kAccessDenied);
  std::string name;
  if (!ReadName(r, name)) return Fail(r, kPathNotFound);
  const DriveLookup lookup = ResolveOnDrive(driveRoot, name);
  if (lookup.error != 0) return Fail(r, lookup.error);

  uint16_t handle = kFirstFileHandle;
  while (handle < kHandleCount && openFiles[handle].descriptor >= 0) ++handle;
  if (handle == kHandleCount) return Fail(r, kTooManyOpenFiles);

  // The path is canonical, so a link put in its place since is not followed.
  const int descriptor = ::open(lookup.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) return Fail(r, errno == ENOENT ? kFileNotFound : kAccessDenied);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return Fail(r, kAccessDenied);
  }
  openFiles[handle] = HandleEntry{descriptor, 0};
  r.ax = handle;
  Succeed(r);
}

// 3Eh: BX the handle.
void CloseFile(Regs& r) {
  HandleEntry* file = FileOf(r.bx);
  if (file == nullptr) return Fail(r, kInvalidHandle);
  ::close(file->descriptor);
  *file = HandleEntry{};
  Succeed(r);
}

// 3Fh: BX the handle, CX bytes to DS:DX; AX = the bytes read, fewer at the
// end of the file.
void ReadFile(Regs& r) {
  HandleEntry* file = FileOf(r.bx);
  if (file == nullptr) return Fail(r, kInvalidHandle);
  std::vector<uint8_t> bytes(r.cx);
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(file->descriptor, bytes.data() + got, bytes.size() - got,
                              off_t(file->position + int64_t(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(r, kAccessDenied);
    if (n == 0) break;
    got += size_t(n);
  }
  StoreBytes(r.ds, r.dx, bytes.data(), got);
  file->position += int64_t(got);
  r.ax = uint16_t(got);
  // A run of equal reads (a loader skipping in equal pieces) is work, not a
  // program polling for something to change.
  NoteProgress();
  Succeed(r);
}

// 42h: BX the handle, AL the origin (0 start, 1 current position, 2 end),
// CX:DX the distance (signed from 1 and 2); DX:AX = the new position.
void SeekFile(Regs& r) {
  HandleEntry* file = FileOf(r.bx);
  if (file == nullptr) return Fail(r, kInvalidHandle);
  const uint32_t distance = uint32_t(r.cx) << 16 | r.dx;
  int64_t position = 0;
  switch (r.al()) {
    case 0:
      position = distance;
      break;
    case 1:
      position = file->position + int32_t(distance);
      break;
    case 2: {
      struct stat status {};
      if (::fstat(file->descriptor, &status) != 0) return Fail(r, kAccessDenied);
      position = int64_t(status.st_size) + int32_t(distance);
      break;
    }
    default:
      return Fail(r, kInvalidFunction);
  }
  // Before the start, or past what DX:AX can tell, is no position.
  if (position < 0 || position > int64_t(UINT32_MAX)) return Fail(r, kSeekError);
  file->position = position;
  r.dx = uint16_t(uint64_t(position) >> 16);
  r.ax = uint16_t(position & 0xFFFF);
  Succeed(r);
}

}  // namespace pc::dos
