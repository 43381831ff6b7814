// The expanded-memory manager of the virtual PC: int 67h over a pool of 16 KB
// pages kept in host memory, shown through the page frame at kEmsFrameSegment.
#pragma once
#include <cstdint>
#include <string>

#include "pc/memory.h"

namespace pc {

// The driver's own segment, in the upper memory area between text memory and
// the page frame: its device header (the name "EMMXXXX0" at offset 0Ah) and
// the far address of its int 67h handler.
constexpr uint16_t kEmsDriverSegment = 0xD000;
constexpr FarPtr kEmsHandlerAddress = Far(kEmsDriverSegment, 0x0012);

constexpr uint32_t kEmsPageBytes = 16384;
constexpr int kEmsPhysicalPages = 4;
constexpr uint16_t kEmsMaxHandles = 255;     // handle numbers 1..254; 0 and FFFFh are never handed out
constexpr uint16_t kEmsUnmapPage = 0xFFFF;   // logical page that unmaps a physical page (4.0)

// Status codes in AH.
namespace ems_status {
constexpr uint8_t kOk = 0x00;
constexpr uint8_t kInternalError = 0x80;
constexpr uint8_t kInvalidHandle = 0x83;
constexpr uint8_t kUndefinedFunction = 0x84;
constexpr uint8_t kNoFreeHandle = 0x85;
constexpr uint8_t kMorePagesThanExist = 0x87;
constexpr uint8_t kNotEnoughFreePages = 0x88;
constexpr uint8_t kZeroPagesRequested = 0x89;
constexpr uint8_t kInvalidLogicalPage = 0x8A;
constexpr uint8_t kInvalidPhysicalPage = 0x8B;
constexpr uint8_t kMapAlreadySaved = 0x8D;
constexpr uint8_t kNoSavedMap = 0x8E;
constexpr uint8_t kInvalidSubfunction = 0x8F;
constexpr uint8_t kDuplicateName = 0xA1;
}  // namespace ems_status

// What tests and tools may look at (the program itself uses int 67h).
int EmsOpenHandleCount();
int EmsUnallocatedPageCount();
int EmsHandlePageCount(uint16_t handle);   // -1 for a handle that is not open
// The handle's 8-byte name up to its first zero byte; empty when unnamed or not open.
std::string EmsHandleName(uint16_t handle);

}  // namespace pc
