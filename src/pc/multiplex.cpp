// The multiplex interrupt, int 2Fh: the installation checks a DOS program
// makes for Windows and a DPMI host. None is present unless pretended.
#include "pc/cpu.h"
#include "pc/internal/device.h"
#include "pc/machine.h"

namespace pc {
namespace {

bool pretendDpmi = false;   // answer 1687h as a DPMI host would
FarPtr modeSwitchEntry;     // the entry point it reports

void MultiplexService(Regs& r) {
  switch (r.ax) {
    case 0x1687:   // DPMI: get the mode-switch entry point
      if (pretendDpmi) {
        r.ax = 0;
        r.bx = 0x0001;   // 32-bit programs supported
        r.set_cl(0x03);  // a 386
        r.dx = 0x005A;   // version 0.90
        r.si = 0;        // no private data needed
        r.es = modeSwitchEntry.segment;
        r.di = modeSwitchEntry.offset;
      }
      break;
    case 0x1600:   // enhanced-mode Windows: AL = 00h, not running
      r.set_al(0x00);
      break;
    default:       // 160Ah, 4680h and the rest: nobody answers, AX stays
      break;
  }
}

}  // namespace

void InstallMultiplex(const Config& config) {
  pretendDpmi = config.pretendDpmi;
  modeSwitchEntry = RegisterNative("pretended DPMI mode switch", [](Regs&) {
    EndProgram(kCrashExitCode, "the program tried to switch to protected mode, which this machine cannot do");
  });
  SetVector(0x2F, RegisterNative("multiplex (int 2Fh)", MultiplexService));
}

}  // namespace pc
