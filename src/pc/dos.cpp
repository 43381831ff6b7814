// DOS of the virtual PC: int 21h over the memory arena, the emulated drive, the
// interrupt vectors, the time of day on the BIOS tick count and the program's
// environment. The memory layout is in dos_layout.h.
#include "pc/cpu.h"
#include "pc/dos_layout.h"
#include "pc/internal/boot_parts.h"
#include "pc/internal/dos_services.h"

namespace pc {

namespace {

constexpr uint8_t kDosVersionMajor = 5;
constexpr uint8_t kDosVersionMinor = 0;

void Int21(Regs& r) {
  switch (r.ah()) {
    case 0x25:   // set interrupt vector AL to DS:DX
      SetVector(r.al(), Far(r.ds, r.dx));
      break;
    case 0x2C:
      dos::GetTime(r);
      break;
    case 0x2D:
      dos::SetTime(r);
      break;
    case 0x30:   // DOS version: AL major, AH minor, no OEM serial
      r.ax = uint16_t(kDosVersionMinor << 8 | kDosVersionMajor);
      r.bx = 0;
      r.cx = 0;
      break;
    case 0x35: {   // get interrupt vector AL into ES:BX
      const FarPtr vector = GetVector(r.al());
      r.es = vector.segment;
      r.bx = vector.offset;
      break;
    }
    case 0x3D:
      dos::OpenFile(r);
      break;
    case 0x3E:
      dos::CloseFile(r);
      break;
    case 0x3F:
      dos::ReadFile(r);
      break;
    case 0x42:
      dos::SeekFile(r);
      break;
    case 0x48:
      dos::AllocateMemory(r);
      break;
    case 0x49:
      dos::FreeMemory(r);
      break;
    case 0x4A:
      dos::ResizeMemory(r);
      break;
    case 0x4C:   // end the program with the code in AL
      Terminate(r.al());
    case 0x51:
    case 0x62:   // the running program's PSP
      r.bx = dos::kPspSegment;
      break;
    default:
      dos::Fail(r, dos::kInvalidFunction);
      break;
  }
}

}  // namespace

void InstallDos(const Config& config) {
  dos::BuildArena();
  dos::BuildProgramSegment(config);
  dos::OpenDrive(config.drive, config.driveFile);
  SetVector(0x21, RegisterNative("DOS int 21h", Int21));
}

}  // namespace pc
