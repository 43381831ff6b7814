// Windows and DPMI detection through int 2Fh, and the warning with its beep.
#include "intro/windows_warning.h"

#include "pc/cpu.h"
#include "rt/runtime.h"
#include "vga/screen.h"

namespace intro {
namespace {

constexpr uint16_t kBeepHertz = 1220;
constexpr int kBeepRetraces = 56;   // about 0.8 s at 70 Hz

pc::Regs Multiplex(uint16_t ax) {
  pc::Regs r;
  r.ax = ax;
  pc::Int(0x2F, r);
  return r;
}

}  // namespace

bool DetectWindows() {
  if (Multiplex(0x1687).ax == 0x0000) return true;   // DPMI host: mode-switch entry point
  // Other AL values here mean "no" or a Windows that step one already finds.
  if (Multiplex(0x1600).al() == 0x01) return true;
  if (Multiplex(0x160A).ax == 0x0000) return true;   // Windows version and type
  return Multiplex(0x4680).ax == 0x0000;             // real or standard mode
}

void WarnIfUnderWindows() {
  if (!DetectWindows()) return;
  rt::Write("Warning! It is DOS intro! In Windows intro work very slow!");
  rt::Sound(kBeepHertz);
  for (int i = 0; i < kBeepRetraces; ++i) vga::WaitRetrace();
  rt::NoSound();
  while (!rt::KeyPressed()) {
  }
}

}  // namespace intro
