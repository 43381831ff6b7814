// Where DOS, the program and the free memory lie in conventional memory: the
// contract between DOS, which builds the program's block, and the program's
// run-time, which finds its data, stack and heap in it.
//
//   0000:0000  interrupt vectors, 1 KB
//   0040:0000  BIOS data
//   0050:0000  DOS's own data (its file table and arena live on the host side)
//   0100:0000  first memory control block: the program's environment block
//   0121:0000  memory control block of the program's own block, which holds
//     0122:0000  the PSP (256 bytes; its word at 2Ch names the environment)
//     0132:0000  the run-time's data (a transfer buffer for file names)
//     0152:0000  the stack, 16,000 bytes
//     053A:0000  the heap, 200,000 bytes at most
//   360E:0000  the last memory control block ('Z'): everything up to A000h is
//              free for int 21h 48h, about 424 KB
//
// Above conventional memory: display memory at A000h/B800h, the expanded-memory
// frame at E000h and the native handlers' far addresses at F000h.
#pragma once
#include <cstdint>

#include "pc/memory.h"

namespace pc::dos {

constexpr uint16_t kParagraph = 16;
constexpr uint16_t Paragraphs(uint32_t bytes) { return uint16_t((bytes + kParagraph - 1) / kParagraph); }

constexpr uint16_t kDosDataSegment = 0x0050;
constexpr uint16_t kFirstMcbSegment = 0x0100;

constexpr uint16_t kEnvironmentSegment = kFirstMcbSegment + 1;
constexpr uint16_t kEnvironmentParagraphs = 0x20;   // 512 bytes

constexpr uint16_t kProgramMcbSegment = kEnvironmentSegment + kEnvironmentParagraphs;
constexpr uint16_t kPspSegment = kProgramMcbSegment + 1;
constexpr uint16_t kPspParagraphs = 0x10;
constexpr uint16_t kRuntimeDataSegment = kPspSegment + kPspParagraphs;
constexpr uint16_t kRuntimeDataParagraphs = 0x20;
constexpr uint32_t kStackBytes = 16000;
constexpr uint32_t kHeapBytes = 200000;   // the program's heap at most
constexpr uint16_t kStackSegment = kRuntimeDataSegment + kRuntimeDataParagraphs;
constexpr uint16_t kHeapSegment = kStackSegment + Paragraphs(kStackBytes);
constexpr uint16_t kHeapParagraphs = Paragraphs(kHeapBytes);
constexpr uint16_t kProgramParagraphs =
    kPspParagraphs + kRuntimeDataParagraphs + Paragraphs(kStackBytes) + kHeapParagraphs;
constexpr uint16_t kFreeMcbSegment = kPspSegment + kProgramParagraphs;

static_assert(kHeapBytes % kParagraph == 0, "the heap ends on a paragraph");
static_assert(kFreeMcbSegment < kConventionalEnd);

// PSP fields the program may read.
constexpr uint16_t kPspMemoryTop = 0x02;           // first segment past the program's block
constexpr uint16_t kPspEnvironment = 0x2C;         // segment of the environment block
constexpr uint16_t kPspCommandTail = 0x80;         // length byte, then the text and 0Dh

// The run-time's transfer buffer: a file name for int 21h 3Dh.
constexpr FarPtr kNameBuffer = Far(kRuntimeDataSegment, 0);
constexpr uint16_t kNameBufferBytes = 256;

}  // namespace pc::dos
