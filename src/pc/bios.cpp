// The BIOS: the vector table as it leaves it, the BIOS data area, and the
// handlers of interrupt lines no device of ours uses.
#include "pc/bios.h"

#include "pc/cpu.h"
#include "pc/internal/bios_parts.h"
#include "pc/internal/device.h"
#include "pc/port_map.h"
#include "pc/ports.h"

namespace pc {
namespace {

constexpr uint16_t kEquipmentOffset = 0x0010;   // equipment word
constexpr uint16_t kEquipment = 0x0022;         // coprocessor, 80 x 25 colour display
constexpr uint16_t kMemorySizeOffset = 0x0013;  // conventional memory in KB
constexpr uint16_t kKeyBufferStartPointer = 0x0080;
constexpr uint16_t kKeyBufferEndPointer = 0x0082;

void SendMasterEoi() { Out(kPicMasterCommandPort, kEndOfInterrupt); }
void SendSlaveEoi() { Out(kPicSlaveCommandPort, kEndOfInterrupt); }

void InstallDefaultIrqHandlers() {
  // A request nobody handles is acknowledged, so its line does not stay in service.
  FarPtr master = RegisterNative("BIOS unexpected interrupt (master)", [](Regs&) { SendMasterEoi(); });
  FarPtr slave = RegisterNative("BIOS unexpected interrupt (slave)", [](Regs&) {
    SendSlaveEoi();
    SendMasterEoi();
  });
  for (uint8_t v = 0x0A; v <= 0x0F; ++v) SetVector(v, master);
  for (uint8_t v = 0x70; v <= 0x77; ++v) SetVector(v, slave);
  // Line 9 is where the AT rewired the PC's line 2: the BIOS passes it on to
  // int 0Ah, whose handler acknowledges the master.
  SetVector(0x71, RegisterNative("BIOS line 9 to int 0Ah", [](Regs& r) {
              SendSlaveEoi();
              Int(0x0A, r);
            }));
}

}  // namespace

void InstallBios(const Config& config) {
  FarPtr iret = RegisterNative("BIOS dummy IRET", [](Regs&) {});
  for (int v = 0; v < 256; ++v) SetVector(uint8_t(v), iret);
  PokeW(kBiosDataSegment, kEquipmentOffset, kEquipment);
  PokeW(kBiosDataSegment, kMemorySizeOffset, 640);
  PokeW(kBiosDataSegment, kKeyBufferStartPointer, kBiosKeyBufferStart);
  PokeW(kBiosDataSegment, kKeyBufferEndPointer, kBiosKeyBufferEnd);
  InstallDefaultIrqHandlers();
  InstallBiosClock(config);
  InstallBiosKeyboard();
  InstallBiosVideo();
}

uint32_t ReadBiosTickCount() {
  InterruptPoint();
  uint32_t ticks = PeekD(kBiosDataSegment, kBiosTickOffset);
  if (InForeground()) ObserveForIdle(Observation(ObservationTag::TickCount, ticks));
  return ticks;
}

uint32_t TicksForTimeOfDay(int seconds) {
  if (seconds < 0) seconds = 0;
  // The first tick at or after the time, so that the time reads back as set.
  uint32_t ticks = uint32_t((uint64_t(seconds) * kPitHz + 65535) / 65536);
  return ticks < kTicksPerDay ? ticks : kTicksPerDay - 1;
}

}  // namespace pc
