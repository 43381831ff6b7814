// The EMS service: finds the expanded-memory manager, hands out, maps and
// releases its 16 KB pages, and releases at the program's end every handle
// that is still recorded.
#pragma once
#include <array>
#include <cstdint>

#include "pc/memory.h"

namespace ems {

constexpr uint16_t kNoHandle = 0xFFFF;       // what a failed allocation returns
constexpr uint16_t kNoPageFrame = 0xFFFF;

inline bool EmsPresent = false;              // a manager was found at start
inline double EmsVersion = 0;                // major + minor / 10; 0 when the query failed
inline uint16_t EmsPageFrame = kNoPageFrame; // segment of the 64 KB frame
inline std::array<pc::FarPtr, 4> EmsPhysicalPages{};  // the frame's four 16 KB pages
inline uint16_t EmsStatus = 0;               // AH of the last manager call; 0 = success
// First node of the list of recorded handles, on the heap: the handle word,
// then the far address of the next node (0:0 ends the list).
inline pc::FarPtr EmsHandleList{};

// Detection, version, page frame, and the clean-up at the program's end.
void EmsStart();
uint16_t EmsFreePages();                     // 0 when the call fails
uint16_t EmsAllocate(uint16_t pages);        // kNoHandle when the call fails
bool EmsRelease(uint16_t handle);
bool EmsMapPage(uint16_t handle, uint16_t logicalPage, uint8_t physicalPage);

}  // namespace ems
