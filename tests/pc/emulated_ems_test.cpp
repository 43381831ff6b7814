// The expanded-memory manager of the virtual PC, through int 67h.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pc/cpu.h"
#include "pc/dma.h"
#include "pc/ports.h"
#include "pc/emulated_ems.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "rt/runtime.h"

namespace {

namespace st = pc::ems_status;

// Boots a machine with this configuration before running the body as a program, so handles, saved
// maps and window mappings start afresh at each call. The machine stays booted when the body
// returns.
void OnMachine(pc::Config config, const std::function<void()>& body) {
  pc::Boot(config);
  rt::RunProgram(body);
}

// AH picks the function and comes back as the status. For a mapping call AL is the physical page,
// BX the logical page and DX the handle: 4401h with BX = 2 shows page 2 in window 1. Calls that
// also need DS:SI or ES:DI fill their own registers.
pc::Regs Ems(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
  pc::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.dx = dx;
  pc::Int(0x67, r);
  return r;
}

// Function 43h takes the page count in BX and returns the handle in DX. A refusal is recorded as a
// test failure but does not stop the body, which goes on with whatever DX holds.
uint16_t Allocate(uint16_t pages) {
  pc::Regs r = Ems(0x4300, pages);
  EXPECT_EQ(r.ah(), st::kOk);
  return r.dx;
}

// 400h paragraphs are one 16 KB page, so physical page 2 starts 800h paragraphs into the frame.
// The argument must be 0 to 3.
uint8_t* Frame(int physical) { return pc::Ptr(uint16_t(pc::kEmsFrameSegment + physical * 0x400), 0); }

TEST(EmsManager, AnnouncesItselfOnlyWhenEnabled) {
  pc::Config config;
  OnMachine(config, [] {
    // Programs find the manager by this device name at offset 0Ah of the segment that the int 67h
    // vector points to.
    EXPECT_EQ(std::memcmp(pc::Ptr(pc::GetVector(0x67).segment, 0x0A), "EMMXXXX0", 8), 0);
    // The version is in BCD: 40h is 4.0.
    EXPECT_EQ(Ems(0x4600).al(), 0x40);
    EXPECT_EQ(Ems(0x4100).bx, pc::kEmsFrameSegment);
    pc::Regs counts = Ems(0x4200);
    // BX counts the free pages and DX the total; they agree while nothing is allocated.
    EXPECT_EQ(counts.bx, 256);
    EXPECT_EQ(counts.dx, 256);
  });
  config.ems = false;
  pc::Boot(config);
  EXPECT_NE(pc::GetVector(0x67), pc::kEmsHandlerAddress);
  EXPECT_NE(std::memcmp(pc::Ptr(pc::kEmsDriverSegment, 0x0A), "EMMXXXX0", 8), 0);
}

TEST(EmsManager, RefusesWithTheStandardStatus) {
  pc::Config config;
  // Eight pages with six taken leave two. A request for 9 thus exceeds the total, while one for 3
  // exceeds only what is free.
  config.emsPages = 8;
  // Under version 3.2 a logical page of FFFFh is no unmap request but a page number out of range,
  // and function 53h is undefined.
  config.emsVersion = 0x32;
  OnMachine(config, [] {
    const uint16_t h = Allocate(6);
    struct Case {
      const char* what;
      uint16_t ax, bx, dx;
      uint8_t status;
    } cases[] = {
        {"zero pages", 0x4300, 0, 0, st::kZeroPagesRequested},
        {"more pages than exist", 0x4300, 9, 0, st::kMorePagesThanExist},
        {"more pages than are free", 0x4300, 3, 0, st::kNotEnoughFreePages},
        {"map with a handle never given", 0x4400, 0, 77, st::kInvalidHandle},
        {"map with the failed-allocation handle", 0x4400, 0, 0xFFFF, st::kInvalidHandle},
        {"map a page past the handle's", 0x4400, 6, h, st::kInvalidLogicalPage},
        {"unmap is 4.0 only", 0x4400, 0xFFFF, h, st::kInvalidLogicalPage},
        {"map into physical page 4", 0x4404, 0, h, st::kInvalidPhysicalPage},
        {"release a handle never given", 0x4500, 0, 0, st::kInvalidHandle},
        {"restore with nothing saved", 0x4800, 0, h, st::kNoSavedMap},
        {"handle names are 4.0 only", 0x5301, 0, h, st::kUndefinedFunction},
        {"an unknown function", 0x6000, 0, 0, st::kUndefinedFunction},
    };
    for (const Case& c : cases) EXPECT_EQ(Ems(c.ax, c.bx, c.dx).ah(), c.status) << c.what;
    EXPECT_EQ(Ems(0x4200).bx, 2) << "no refused call took pages";
  });
}

TEST(EmsManager, PagesKeepWhatWasWrittenThroughTheFrame) {
  OnMachine(pc::Config{}, [] {
    const uint16_t a = Allocate(2), b = Allocate(1);
    EXPECT_NE(a, b);
    Ems(0x4400, 0, a);
    std::memset(Frame(0), 0x11, pc::kEmsPageBytes);
    // Replacing page 0 must not lose its 11h bytes, which are looked for later through window 3,
    // where the page has not been shown before.
    Ems(0x4400, 1, a);   // page 1 replaces page 0 in physical page 0
    std::memset(Frame(0), 0x22, pc::kEmsPageBytes);
    Ems(0x4401, 0, b);
    std::memset(Frame(1), 0x33, 100);

    Ems(0x4403, 0, a);
    EXPECT_EQ(Frame(3)[0], 0x11);
    EXPECT_EQ(Frame(3)[pc::kEmsPageBytes - 1], 0x11);
    Ems(0x4402, 1, a);
    EXPECT_EQ(Frame(2)[5], 0x22);
    Ems(0x4401, 0, a);   // b's page leaves physical page 1 and keeps its bytes
    Ems(0x4400, 0, b);
    EXPECT_EQ(Frame(0)[99], 0x33);
    // Only bytes 0 to 99 of b's page were written, so byte 100 is the first untouched one.
    EXPECT_EQ(Frame(0)[100], 0x00) << "a fresh page is zero";
    EXPECT_EQ(Frame(1)[0], 0x11);
  });
}

// Reads page `logical` of `h` whole, through physical page 3, which is left
// unmapped again.
std::vector<uint8_t> PageBytes(uint16_t h, uint16_t logical) {
  // The bytes are copied out before the unmap. A case that has mapped window 3 itself loses that
  // mapping here.
  Ems(0x4403, logical, h);
  std::vector<uint8_t> bytes(Frame(3), Frame(3) + pc::kEmsPageBytes);
  Ems(0x4403, 0xFFFF, h);
  return bytes;
}

// The frame's windows show their pages in place: each case maps pages of
// one handle of four, accesses memory as the program would and checks what
// the pages (or the frame) hold after.
TEST(EmsManager, EveryAccessThroughTheFrameReachesTheMappedPage) {
  using Body = std::function<void(uint16_t h)>;
  struct Case {
    const char* what;
    Body body;
  } cases[] = {
      {"a word and a double word across two windows land in both pages",
       [](uint16_t h) {
         // Pages 0 and 2 are not neighbours, so an access that ran on past the end of page 0 in
         // the page store would hit page 1 and fail the checks.
         Ems(0x4400, 0, h);
         Ems(0x4401, 2, h);
         pc::PokeW(0xE000, 0x3FFF, 0xBBAA);
         // The double word covers 3FFEh to 4001h. Its top byte, 11h, lands at offset 1 of window
         // 1, and the OR leaves the AAh and BBh between as they were.
         pc::PokeD(0xE000, 0x3FFE, pc::PeekD(0xE000, 0x3FFE) | 0x11000000);
         EXPECT_EQ(PageBytes(h, 0)[0x3FFF], 0xAA);
         EXPECT_EQ(PageBytes(h, 2)[0], 0xBB);
         EXPECT_EQ(PageBytes(h, 2)[1], 0x11);
         EXPECT_EQ(pc::PeekW(0xE000, 0x3FFF), 0xBBAA);
         EXPECT_EQ(pc::ContiguousBytes(pc::Far(0xE000, 0x3FFF)), 1u);
       }},
      {"a page in two windows shows every write in both at once",
       [](uint16_t h) {
         Ems(0x4400, 1, h);
         Ems(0x4402, 1, h);
         Frame(0)[7] = 0x77;
         EXPECT_EQ(Frame(2)[7], 0x77);
         // Four bytes from offset 100h of window 2 end at 103h, the byte checked through window 0.
         pc::FillBytes(pc::Far(0xE800, 0x100), 0x66, 4);
         EXPECT_EQ(Frame(0)[0x103], 0x66);
         Ems(0x4400, 0xFFFF, h);   // unmapping one window leaves the other
         Frame(2)[8] = 0x88;
         EXPECT_EQ(PageBytes(h, 1)[8], 0x88);
       }},
      {"a string move between two windows that show one page overlaps as REP MOVSB does",
       [](uint16_t h) {
         Ems(0x4400, 3, h);
         Ems(0x4401, 3, h);
         for (int i = 0; i < 4; ++i) Frame(0)[i] = uint8_t(i + 1);
         // Copying upward byte by byte, the move reads bytes it has just written: byte 4 takes the
         // new byte 2, which is 1. A move that preserved the source would give 1, 2, 1, 2, 3, 4
         // instead.
         pc::MoveBytes(pc::Far(0xE400, 2), pc::Far(0xE000, 0), 8);   // the same bytes, two further on
         const uint8_t repeated[] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2};
         EXPECT_EQ(std::memcmp(Frame(0), repeated, sizeof repeated), 0);
       }},
      {"an unmapped window keeps showing its page's bytes, and writes to it reach no page",
       [](uint16_t h) {
         Ems(0x4401, 2, h);
         Frame(1)[0] = 0x21;
         Ems(0x4401, 0xFFFF, h);
         EXPECT_EQ(Frame(1)[0], 0x21);
         Frame(1)[1] = 0x99;
         EXPECT_EQ(PageBytes(h, 2)[1], 0x00);
         // Mapping the page again replaces what the window showed, so the 99h written while it was
         // unmapped disappears.
         Ems(0x4401, 2, h);
         EXPECT_EQ(Frame(1)[0], 0x21);
         EXPECT_EQ(Frame(1)[1], 0x00);
       }},
      {"a released handle's bytes stay in the frame",
       [](uint16_t) {
         const uint16_t other = Allocate(1);
         Ems(0x4402, 0, other);
         Frame(2)[5] = 0x55;
         EXPECT_EQ(Ems(0x4500, 0, other).ah(), st::kOk);
         EXPECT_EQ(Frame(2)[5], 0x55);
       }},
      {"moves and fills from conventional memory below the frame and into the memory above it",
       [](uint16_t h) {
         Ems(0x4400, 0, h);
         Ems(0x4403, 1, h);
         pc::FillBytes(pc::Far(0xEFFF, 0), 0x33, 32);                  // the last 16 bytes of window 3, then F000h
         std::memset(pc::Ptr(0xDFFF, 0), 0x44, 16);
         pc::MoveBytes(pc::Far(0xDFFF, 8), pc::Far(0xDFFF, 0), 16);   // 8 below the frame, 8 into window 0
         std::array<uint8_t, 24> read{};
         // The read starts at linear DFFF4h, so index 12 is the first byte of window 0 and index
         // 20 the first one past the moved bytes.
         pc::CopyFromMemory(pc::Far(0xDFFF, 4), read);
         EXPECT_EQ(read[3], 0x44);
         EXPECT_EQ(read[12], 0x44);
         EXPECT_EQ(read[20], 0x00);
         EXPECT_EQ(pc::PeekB(0xF000, 0x000F), 0x33);
         EXPECT_EQ(PageBytes(h, 1)[pc::kEmsPageBytes - 1], 0x33);
         EXPECT_EQ(PageBytes(h, 0)[7], 0x44);
         EXPECT_EQ(PageBytes(h, 0)[8], 0x00);
       }},
      {"DMA reads the mapped pages across a window boundary",
       [](uint16_t h) {
         Ems(0x4400, 0, h);
         Ems(0x4401, 1, h);
         pc::PokeB(0xE000, 0x3FFF, 0xD0);
         pc::PokeB(0xE400, 0, 0xD1);
         pc::Out(0x0A, 0x05);              // mask channel 1
         // Resets the byte flip-flop, so that the next write to an address or count port is taken
         // as the low byte.
         pc::Out(0x0C, 0);
         pc::Out(0x0B, 0x49);              // single cycle, read from memory, channel 1
         pc::Out(0x02, 0xFF);
         pc::Out(0x02, 0x3F);              // address 3FFFh
         pc::Out(0x83, 0x0E);              // page Eh: E3FFFh
         // The count register holds the number of bytes less one.
         pc::Out(0x03, 1);
         pc::Out(0x03, 0);                 // two bytes
         pc::Out(0x0A, 0x01);
         std::array<uint8_t, 2> got{};
         EXPECT_EQ(pc::DmaRead(1, got, 2), 2);
         EXPECT_EQ(got[0], 0xD0);
         EXPECT_EQ(got[1], 0xD1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh boot and its own four zeroed pages, so the checks for 00h hold
    // whatever ran before.
    OnMachine(pc::Config{}, [&] { c.body(Allocate(4)); });
  }
}

TEST(EmsManager, SavesAndRestoresTheMappingPerHandle) {
  OnMachine(pc::Config{}, [] {
    // The map is saved under a handle that owns none of the mapped pages: the handle only names
    // the save, which covers windows showing another handle's pages.
    const uint16_t save = Allocate(1), data = Allocate(2);
    Ems(0x4400, 0, data);
    Frame(0)[0] = 0xA0;
    Ems(0x4401, 1, data);
    Frame(1)[0] = 0xA1;
    EXPECT_EQ(Ems(0x4700, 0, save).ah(), st::kOk);
    EXPECT_EQ(Ems(0x4700, 0, save).ah(), st::kMapAlreadySaved);
    // The two pages swap windows, so the restore has to change both.
    Ems(0x4400, 1, data);
    Ems(0x4401, 0, data);
    Frame(0)[1] = 0xB1;   // written into page 1 while it is shown in physical page 0
    EXPECT_EQ(Ems(0x4800, 0, save).ah(), st::kOk);
    EXPECT_EQ(Frame(0)[0], 0xA0);
    EXPECT_EQ(Frame(1)[0], 0xA1);
    // A restore brings back the mapping, not the contents: the byte written after the save stays
    // in page 1 and moves with it to window 1.
    EXPECT_EQ(Frame(1)[1], 0xB1);
    EXPECT_EQ(Ems(0x4800, 0, save).ah(), st::kNoSavedMap) << "a restore uses the saved map up";
  });
}

TEST(EmsManager, NamesHandlesAndForgetsTheNameOnRelease) {
  OnMachine(pc::Config{}, [] {
    const uint16_t a = Allocate(1), b = Allocate(1);
    const pc::FarPtr name = pc::Far(0x2000, 0);
    // The name field is eight bytes, here seven letters and a zero as padding.
    std::memcpy(pc::Ptr(name), "Pattern\0", 8);
    pc::Regs r;
    r.ax = 0x5301;
    r.dx = a;
    r.ds = name.segment;
    r.si = name.offset;
    pc::Int(0x67, r);
    EXPECT_EQ(r.ah(), st::kOk);
    // AX came back with the status in AH, so the function must be loaded again; DS:SI still points
    // to the same name.
    r.ax = 0x5301;
    r.dx = b;
    pc::Int(0x67, r);
    EXPECT_EQ(r.ah(), st::kDuplicateName);
    EXPECT_EQ(pc::EmsHandleName(a), "Pattern");

    r.ax = 0x5300;
    r.dx = a;
    // Function 5300h writes the eight-byte name to ES:DI, away from the original so that the
    // comparison cannot match the input itself.
    r.es = 0x2100;
    r.di = 0;
    pc::Int(0x67, r);
    EXPECT_EQ(std::memcmp(pc::Ptr(0x2100, 0), "Pattern\0", 8), 0);

    EXPECT_EQ(Ems(0x4500, 0, a).ah(), st::kOk);
    EXPECT_EQ(pc::EmsHandleName(a), "");
    // Of 256 pages only b's one is still taken.
    EXPECT_EQ(Ems(0x4200).bx, 255);
    EXPECT_EQ(pc::EmsOpenHandleCount(), 1);
  });
}

}  // namespace
