// The BIOS clock: int 08h counts the timer's ticks since midnight and calls int 1Ch.
#include <ctime>

#include "pc/bios.h"
#include "pc/cpu.h"
#include "pc/internal/bios_parts.h"
#include "pc/port_map.h"
#include "pc/ports.h"

namespace pc {
namespace {

constexpr int kHeadlessTimeOfDay = 20 * 3600;   // 20:00:00, so headless runs repeat

int HostTimeOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
}

void ClockTick(Regs&) {
  uint32_t ticks = PeekD(kBiosDataSegment, kBiosTickOffset) + 1;
  if (ticks >= kTicksPerDay) {
    ticks = 0;
    PokeB(kBiosDataSegment, kBiosMidnightOffset, 1);
  }
  PokeD(kBiosDataSegment, kBiosTickOffset, ticks);
  Regs user;
  Int(0x1C, user);
  Out(kPicMasterCommandPort, kEndOfInterrupt);
}

// int 1Ah, the BIOS time service: 00h reads the count (CX:DX) and the
// midnight flag (AL, cleared by the read); 01h sets the count.
void TimeService(Regs& r) {
  if (r.ah() == 0x00) {
    uint32_t ticks = PeekD(kBiosDataSegment, kBiosTickOffset);
    r.cx = uint16_t(ticks >> 16);
    r.dx = uint16_t(ticks);
    r.set_al(PeekB(kBiosDataSegment, kBiosMidnightOffset));
    PokeB(kBiosDataSegment, kBiosMidnightOffset, 0);
  } else if (r.ah() == 0x01) {
    PokeD(kBiosDataSegment, kBiosTickOffset, uint32_t(r.cx) << 16 | r.dx);
    PokeB(kBiosDataSegment, kBiosMidnightOffset, 0);
  }
}

}  // namespace

void InstallBiosClock(const Config& config) {
  int seconds = config.timeOfDay ? *config.timeOfDay
                : config.pacing == Pacing::RealTime ? HostTimeOfDay()
                                                    : kHeadlessTimeOfDay;
  PokeD(kBiosDataSegment, kBiosTickOffset, TicksForTimeOfDay(seconds));
  PokeB(kBiosDataSegment, kBiosMidnightOffset, 0);
  SetVector(0x08, RegisterNative("BIOS clock (int 08h)", ClockTick));
  SetVector(0x1A, RegisterNative("BIOS time service (int 1Ah)", TimeService));
  // int 1Ch stays at the dummy IRET: the user's hook, doing nothing by default.
}

}  // namespace pc
