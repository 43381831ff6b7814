// The int 21h services, each group in its own file; dos.cpp dispatches to them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

#include "pc/cpu.h"
#include "pc/machine.h"

namespace pc::dos {

// DOS error codes, returned in AX with the carry flag set.
enum Error : uint16_t {
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kArenaDestroyed = 7,
  kNotEnoughMemory = 8,
  kInvalidBlock = 9,
  kSeekError = 25,
};

inline void Fail(Regs& r, uint16_t error) {
  r.ax = error;
  r.set_carry(true);
}
inline void Succeed(Regs& r) { r.set_carry(false); }

// The memory arena (dos_arena.cpp): 48h, 49h, 4Ah.
void BuildArena();
void AllocateMemory(Regs& r);
void FreeMemory(Regs& r);
void ResizeMemory(Regs& r);

// Files on the emulated drive (dos_files.cpp): 3Dh, 3Eh, 3Fh, 42h.
// Closes the previous machine's files; `oneFile` set, the drive holds it alone.
void OpenDrive(const std::filesystem::path& directory, const std::optional<std::filesystem::path>& oneFile);
void OpenFile(Regs& r);
void CloseFile(Regs& r);
void ReadFile(Regs& r);
void SeekFile(Regs& r);

// Time of day on the BIOS tick count (dos_time.cpp): 2Ch, 2Dh.
void GetTime(Regs& r);
void SetTime(Regs& r);

// The PSP and the environment block (dos_environment.cpp).
void BuildProgramSegment(const Config& config);

}  // namespace pc::dos
