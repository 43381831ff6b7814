// The module file as the loader reads it: front to back, skipping forward gaps
// by reading, going back only by reopening, with the read position kept in step.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/memory.h"

namespace player {

constexpr uint16_t kSkipBufferBytes = 512;

// The name with its extension replaced by ".S3M", as the loader tries it when
// the given name cannot be opened.
std::string NameWithS3mExtension(std::string_view name);

// Opens the name, else the name with the extension ".S3M"; false when neither
// opens. Takes the skip buffer from the program's heap, so that the DOS blocks
// of the load lie where they would without it.
bool OpenModuleFile(std::string_view name);
// Back to offset 0 on the same file; false when it cannot be opened again.
bool ReopenModuleFile();
void CloseModuleFile();
// Gives the skip buffer back to the heap.
void ReleaseSkipBuffer();

// 512 bytes of memory, usable between reads (the header passes through it).
pc::FarPtr SkipBuffer();

// Reads count bytes to `to`; false on an error or an early end of the file.
bool ReadBytes(pc::FarPtr to, uint16_t count);
// Reads up to count bytes; the number read (0 at the end of the file or on an error).
uint16_t ReadAvailable(pc::FarPtr to, uint16_t count);
// Reads and drops count bytes, 512 at a time.
bool SkipBytes(uint32_t count);
// Moves to a file offset: forward by skipping, back by reopening and seeking.
bool GoToOffset(uint32_t target);

}  // namespace player
