// placeholder
#include "pc/bios.h"
#include "pc/cpu.h"
#include "pc/device.h"
namespace pc {
void InstallBios(const Config&) {
  FarPtr iret = RegisterNative("iret", [](Regs&) {});
  for (int v = 0; v < 256; ++v) SetVector(uint8_t(v), iret);
}
uint32_t ReadBiosTickCount() { InterruptPoint(); return PeekD(kBiosDataSegment, kBiosTickOffset); }
uint32_t TicksForTimeOfDay(int seconds) { return uint32_t(uint64_t(seconds) * kPitHz / 65536); }
}  // namespace pc
