// The virtual PC's one megabyte of memory, addressed by segment:offset.
#pragma once
#include <cstdint>
#include <span>

namespace pc {

// A real-mode far address. Linear address = segment * 16 + offset.
struct FarPtr {
  uint16_t offset = 0;
  uint16_t segment = 0;
  constexpr uint32_t Linear() const { return (uint32_t(segment) << 4) + offset; }
  constexpr bool IsNull() const { return offset == 0 && segment == 0; }
  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};
constexpr FarPtr Far(uint16_t segment, uint16_t offset) { return FarPtr{offset, segment}; }

// The memory map.
constexpr uint32_t kMemoryBytes = 0x110000;     // 1 MB plus the area FFFF:0010..FFFF:FFFF reaches
constexpr uint16_t kVectorSegment = 0x0000;     // interrupt vector table, 256 x (offset, segment)
constexpr uint16_t kBiosDataSegment = 0x0040;   // BIOS data area
constexpr uint16_t kBiosTickOffset = 0x006C;    // 32-bit tick count since midnight
constexpr uint16_t kBiosMidnightOffset = 0x0070;  // set when the tick count rolled over
constexpr uint16_t kBiosKeyHeadOffset = 0x001A;   // offset (in 0040h) of the next key to take
constexpr uint16_t kBiosKeyTailOffset = 0x001C;   // offset (in 0040h) where the next key goes
constexpr uint16_t kBiosKeyBufferStart = 0x001E;  // 16 words of (scan code << 8 | character)
constexpr uint16_t kBiosKeyBufferEnd = 0x003E;    // one past the last word of the buffer
constexpr uint16_t kConventionalEnd = 0xA000;   // first segment past conventional memory
constexpr uint16_t kGraphicsSegment = 0xA000;   // VGA mode 13h display memory
constexpr uint16_t kTextSegment = 0xB800;       // VGA text memory
constexpr uint16_t kEmsFrameSegment = 0xE000;   // 64 KB window for expanded-memory pages
constexpr uint16_t kNativeSegment = 0xF000;     // far addresses of the native handlers (the "ROM")

// The expanded-memory page frame: four 16 KB windows, each showing the page
// mapped into it (the memory's own bytes when none is).
constexpr uint32_t kFrameFirst = uint32_t(kEmsFrameSegment) << 4;
constexpr uint32_t kFrameWindowBytes = 16384;
constexpr int kFrameWindows = 4;

// Host pointer to the byte at a far address, valid until the next Boot() or,
// inside the page frame, until its window is mapped again. Memory lies
// contiguously in host memory except at the frame's window boundaries, where
// the next window shows another page: from Ptr(p) on, ContiguousBytes(p)
// bytes may be read or written through the pointer. CopyFromMemory and
// CopyToMemory move any run of bytes, across the windows too.
uint8_t* Ptr(FarPtr p);
inline uint8_t* Ptr(uint16_t segment, uint16_t offset) { return Ptr(Far(segment, offset)); }
uint8_t* Linear(uint32_t address);
uint32_t ContiguousBytes(uint32_t linear);
inline uint32_t ContiguousBytes(FarPtr p) { return ContiguousBytes(p.Linear()); }
void CopyFromMemory(uint32_t linear, std::span<uint8_t> bytes);
void CopyToMemory(uint32_t linear, std::span<const uint8_t> bytes);
inline void CopyFromMemory(FarPtr source, std::span<uint8_t> bytes) { CopyFromMemory(source.Linear(), bytes); }
inline void CopyToMemory(FarPtr destination, std::span<const uint8_t> bytes) { CopyToMemory(destination.Linear(), bytes); }

uint8_t PeekB(uint16_t segment, uint16_t offset);
uint16_t PeekW(uint16_t segment, uint16_t offset);
uint32_t PeekD(uint16_t segment, uint16_t offset);
void PokeB(uint16_t segment, uint16_t offset, uint8_t value);
void PokeW(uint16_t segment, uint16_t offset, uint16_t value);
void PokeD(uint16_t segment, uint16_t offset, uint32_t value);

// Block moves and fills (the string instructions). In headless pacing the bytes
// they write into display memory (A000h..BFFFh) cost bus time, so that a frame
// copied to the screen takes virtual time as it would on the real bus.
void MoveBytes(FarPtr destination, FarPtr source, uint32_t count);
void FillBytes(FarPtr destination, uint8_t value, uint32_t count);

}  // namespace pc
