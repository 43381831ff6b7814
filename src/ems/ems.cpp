// Detection of the expanded-memory manager and the calls the player makes.
#include "ems/ems.h"

#include <cstring>

#include "ems/handle_list.h"
#include "pc/cpu.h"
#include "rt/runtime.h"

namespace ems {
namespace {

constexpr uint8_t kEmsInterrupt = 0x67;
constexpr char kDeviceName[] = "EMMXXXX0";   // at offset 0Ah of the driver's segment

rt::ExitProcedure savedExitProc = nullptr;

// Sets AH last, so a caller fills only the other registers. The returned copy holds the manager's
// answer, with its status in AH (0 for success).
pc::Regs CallManager(uint8_t function, pc::Regs r = {}) {
  r.set_ah(function);
  pc::Int(kEmsInterrupt, r);
  return r;
}

// Interrupt 21h, function 35h, returns the vector in ES:BX. Only ES matters, because the name lies
// at a fixed offset in the driver's segment. Comparing 8 bytes leaves out the string's terminating
// zero.
bool ManagerInstalled() {
  pc::Regs r;
  r.ax = 0x3500 | kEmsInterrupt;
  pc::Int(0x21, r);
  return std::memcmp(pc::Ptr(r.es, 0x000A), kDeviceName, 8) == 0;
}

// Handles left over by an early end would stay allocated after the program.
void EmsExit() {
  uint16_t handle;
  while (FirstRecordedHandle(handle)) EmsRelease(handle);
  rt::ExitProc = savedExitProc;
}

}  // namespace

void EmsStart() {
  EmsVersion = 0;
  EmsPageFrame = kNoPageFrame;
  EmsStatus = 0;
  EmsPresent = ManagerInstalled();
  if (EmsPresent) {
    pc::Regs version = CallManager(0x46);
    if (version.ah() == 0) {
      // The version is packed as two decimal digits: 32h gives 3 + 2 * 0.1 = 3.2.
      EmsVersion = (version.al() >> 4) + (version.al() & 0x0F) * 0.1;
    } else {
      EmsStatus = version.ah();
    }
    pc::Regs frame = CallManager(0x41);
    if (frame.ah() == 0) {
      EmsPageFrame = frame.bx;
    } else {
      EmsStatus = frame.ah();
    }
    // A 16 KB page spans 400h paragraphs, so a frame at E000h gives segments E000h, E400h, E800h
    // and EC00h.
    for (int p = 0; p < 4; ++p) EmsPhysicalPages[p] = pc::Far(uint16_t(EmsPageFrame + p * 0x400), 0);
  } else {
    EmsPhysicalPages = {};
  }
  EmsHandleList = {};
  // Saved before EmsExit takes its place, so that EmsExit can put it back for the procedures after
  // it.
  savedExitProc = rt::ExitProc;
  rt::ExitProc = EmsExit;
}

uint16_t EmsFreePages() {
  pc::Regs r = CallManager(0x42);
  EmsStatus = r.ah();
  return r.ah() == 0 ? r.bx : 0;
}

uint16_t EmsAllocate(uint16_t pages) {
  pc::Regs r;
  r.bx = pages;
  r = CallManager(0x43, r);
  EmsStatus = r.ah();
  if (r.ah() != 0) return kNoHandle;
  RecordHandle(r.dx);
  return r.dx;
}

bool EmsRelease(uint16_t handle) {
  pc::Regs r;
  r.dx = handle;
  r = CallManager(0x45, r);
  EmsStatus = r.ah();
  ForgetHandle(handle);
  return r.ah() == 0;
}

bool EmsMapPage(uint16_t handle, uint16_t logicalPage, uint8_t physicalPage) {
  pc::Regs r;
  r.set_al(physicalPage);
  r.bx = logicalPage;
  r.dx = handle;
  r = CallManager(0x44, r);
  EmsStatus = r.ah();
  return r.ah() == 0;
}

}  // namespace ems
