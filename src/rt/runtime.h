// The language run-time the program is written against: console, keyboard,
// speaker, delay, heap, exit chain, program end, random numbers, real
// arithmetic and files. Everything here works through the virtual PC's
// memory, BIOS and DOS services.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pc/dos_layout.h"
#include "pc/memory.h"

namespace rt {

using pc::FarPtr;

// ---- Real numbers. Expressions are evaluated in extended precision and
// stored as Single, as the numeric coprocessor does.
using Single = float;
using Extended = long double;
Extended Sin(Extended x);
Extended Cos(Extended x);
// Sin(x) and Cos(x), the very same values, for the price of one argument
// reduction (the dearer half of each).
void SinCos(Extended x, Extended& sine, Extended& cosine);
// Rounds toward zero. A value with no 32-bit result (or no number) is
// run-time error 207, the coprocessor's invalid operation.
inline int32_t Trunc(Extended x);

// ---- Console: text at the cursor, in the current colours, on the 80 x 25
// text screen at B800h; line ends and scrolling; the same text also goes to the
// host's terminal as UTF-8. Strings are code page 437 bytes.
void TextColor(uint8_t colour);        // foreground 0..15 (+128 blink)
void TextBackground(uint8_t colour);   // background 0..7
uint8_t TextAttr();
void ClrScr();                         // clears with the current colours, cursor to 1,1
void GotoXY(int column, int row);      // 1-based
int WhereX();
int WhereY();
void Write(std::string_view text);
void WriteLn(std::string_view text = {});
// Pascal's number formats: Write(n) and Write(r:width:decimals).
std::string FormatInt(int64_t value, int width = 0);
std::string FormatFixed(Extended value, int width, int decimals);

// ---- Keyboard, through int 16h. ReadKey returns the character; for a key
// without one (F1, arrows) it returns 0 and the next call the scan code.
bool KeyPressed();
char ReadKey();

// ---- Speaker and delay.
void Sound(uint16_t hertz);
void NoSound();
void Delay(uint16_t milliseconds);

// ---- Heap, in conventional memory, at most kHeapLimit bytes. Blocks start at
// offset 0 of their own paragraph. Running out ends the program with run-time
// error 203 (heap overflow).
constexpr uint32_t kHeapLimit = pc::dos::kHeapBytes;
FarPtr GetMem(uint32_t size);
void FreeMem(FarPtr block, uint32_t size);
FarPtr Mark();                         // the heap's top, to Release to later
void Release(FarPtr mark);             // frees everything allocated above the mark
uint32_t MemAvail();                   // free bytes in all
uint32_t MaxAvail();                   // largest free block

// ---- Program end and the exit chain. A unit installs its exit procedure by
// saving ExitProc and putting its own there; when its procedure runs it puts
// the saved one back, so the chain goes on. On every end (return from the
// main routine, Halt, RunError, the host's quit) the run-time calls ExitProc
// until it is empty, the most recently installed first.
// RunProgram runs the program's main routine and everything its end brings:
// the exit procedures run on every end (return, Halt, run-time error, quit).
// Returns the exit code.
int RunProgram(const std::function<void()>& main);
using ExitProcedure = void (*)();
extern ExitProcedure ExitProc;
extern int ExitCode;
[[noreturn]] void Halt(int code = 0);
// Writes "Runtime error <code> at 0000:0000." and ends with that exit code.
[[noreturn]] void RunError(int code);

// ---- Random numbers: the classic linear congruential generator on RandSeed.
extern uint32_t RandSeed;
void Randomize();                      // seeds from the (virtual) clock
uint16_t Random(uint16_t range);       // 0 .. range - 1
Extended RandomReal();                 // 0 <= x < 1

// ---- Files on the emulated drive, through int 21h (3Dh, 3Fh, 42h, 3Eh).
struct File {
  uint16_t handle = 0;
  bool open = false;
};
bool FileOpenRead(File& file, std::string_view name);   // false: cannot be opened
// Reads up to count bytes to buffer; the number read, or -1 on an error.
int32_t BlockRead(File& file, FarPtr buffer, uint16_t count);
bool FileSeek(File& file, uint32_t position);
void FileClose(File& file);

// ---- The environment: the value of a variable in the program's environment
// block (the segment at PSP:2Ch), names compared without regard to case; empty
// when the variable is not set.
std::string GetEnv(std::string_view name);

// ---- Trunc, inline: the scenes call it for every projected vertex.
namespace detail {
[[noreturn]] void TruncRangeError();
// The coprocessor has FISTTP, the store that truncates whatever the rounding
// mode; without it a conversion switches the control word there and back.
extern const bool canStoreTruncated;
}  // namespace detail

inline int32_t Trunc(Extended x) {
  if (!(x > -2147483649.0L && x < 2147483648.0L)) detail::TruncRangeError();
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && __LDBL_MANT_DIG__ == 64 && !defined(__SSE3__)
  if (detail::canStoreTruncated) {
    int32_t result;
    __asm__("fisttpl %0" : "=m"(result) : "t"(x) : "st");
    return result;
  }
#endif
  return int32_t(x);   // built for SSE3, this is FISTTP too
}

}  // namespace rt
