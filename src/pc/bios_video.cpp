// The BIOS video service, int 10h: modes, the cursor, the DAC.
#include "pc/cpu.h"
#include "pc/internal/bios_parts.h"
#include "pc/internal/vga_card_bios.h"
#include "pc/vga_card.h"

namespace pc {
namespace {

constexpr uint8_t kKeepMemory = 0x80;   // AL bit 7 of a mode set

uint16_t CursorOffset(uint8_t page) { return uint16_t(kBiosCursorPositionOffset + 2 * (page & 7)); }

void SetMode(Regs& r) {
  uint8_t newMode = uint8_t(r.al() & ~kKeepMemory);
  if (newMode != 0x03 && newMode != 0x13) return;   // the only two modes this VGA shows
  SetVideoMode(newMode, (r.al() & kKeepMemory) == 0);
}

void SetCursorShape(Regs& r) {
  PokeB(kBiosDataSegment, kBiosCursorShapeOffset, r.cl());
  PokeB(kBiosDataSegment, kBiosCursorShapeOffset + 1, r.ch());
}

void SetCursorPosition(Regs& r) {
  PokeB(kBiosDataSegment, CursorOffset(r.bh()), r.dl());
  PokeB(kBiosDataSegment, uint16_t(CursorOffset(r.bh()) + 1), r.dh());
}

void GetCursorPosition(Regs& r) {
  r.set_dl(PeekB(kBiosDataSegment, CursorOffset(r.bh())));
  r.set_dh(PeekB(kBiosDataSegment, uint16_t(CursorOffset(r.bh()) + 1)));
  r.set_cl(PeekB(kBiosDataSegment, kBiosCursorShapeOffset));
  r.set_ch(PeekB(kBiosDataSegment, kBiosCursorShapeOffset + 1));
}

void GetMode(Regs& r) {
  r.set_al(VideoMode());
  r.set_ah(uint8_t(PeekW(kBiosDataSegment, kBiosColumnsOffset)));
  r.set_bh(PeekB(kBiosDataSegment, kBiosActivePageOffset));
}

// AH = 10h, the DAC subfunctions: AL = 10h set one (BX, DH red, CH green,
// CL blue), 12h set a block (BX first, CX count, ES:DX table), 15h read one,
// 17h read a block.
void DacService(Regs& r) {
  auto& dac = DacEntries();
  switch (r.al()) {
    case 0x10:
      dac[3 * (r.bx & 0xFF)] = uint8_t(r.dh() & 0x3F);
      dac[3 * (r.bx & 0xFF) + 1] = uint8_t(r.ch() & 0x3F);
      dac[3 * (r.bx & 0xFF) + 2] = uint8_t(r.cl() & 0x3F);
      break;
    case 0x15:
      r.set_dh(dac[3 * (r.bx & 0xFF)]);
      r.set_ch(dac[3 * (r.bx & 0xFF) + 1]);
      r.set_cl(dac[3 * (r.bx & 0xFF) + 2]);
      break;
    case 0x12:
    case 0x17:
      for (uint32_t i = 0; i < r.cx && r.bx + i < 256; ++i) {
        for (uint32_t c = 0; c < 3; ++c) {
          uint8_t* table = Ptr(r.es, uint16_t(r.dx + 3 * i + c));
          uint8_t& entry = dac[3 * (r.bx + i) + c];
          if (r.al() == 0x12) {
            entry = uint8_t(*table & 0x3F);
          } else {
            *table = entry;
          }
        }
      }
      break;
    default:
      break;
  }
}

void VideoService(Regs& r) {
  switch (r.ah()) {
    case 0x00: SetMode(r); break;
    case 0x01: SetCursorShape(r); break;
    case 0x02: SetCursorPosition(r); break;
    case 0x03: GetCursorPosition(r); break;
    case 0x0F: GetMode(r); break;
    case 0x10: DacService(r); break;
    case 0x1A:   // display combination: a VGA with a colour display
      if (r.al() == 0x00) {
        r.set_al(0x1A);
        r.bx = 0x0008;
      }
      break;
    default: break;
  }
}

}  // namespace

void InstallBiosVideo() { SetVector(0x10, RegisterNative("BIOS video service (int 10h)", VideoService)); }

}  // namespace pc
