// The DOS time of day, kept as nothing but the BIOS tick count at 0040:006Ch
// (1193180 / 65536 ticks a second since midnight): setting the time sets the
// count, and the host's clock is never touched.
#include "pc/internal/dos_services.h"
#include "pc/memory.h"

namespace pc::dos {

namespace {

// Hundredths of a second and ticks: a tick is 6553600 / 1193180 hundredths.
constexpr uint64_t kHundredthsPerTickNumerator = 6553600;
constexpr uint64_t kHundredthsPerTickDenominator = 1193180;
constexpr uint64_t kHundredthsPerDay = 24ull * 60 * 60 * 100;
constexpr uint32_t kTicksPerDay = 0x1800B0;   // where the BIOS rolls the count over

}  // namespace

// 2Ch: CH hour, CL minute, DH second, DL hundredths.
void GetTime(Regs& r) {
  const uint32_t ticks = PeekD(kBiosDataSegment, kBiosTickOffset);
  uint64_t hundredths = uint64_t(ticks) * kHundredthsPerTickNumerator / kHundredthsPerTickDenominator;
  if (hundredths >= kHundredthsPerDay) hundredths = kHundredthsPerDay - 1;
  const uint64_t seconds = hundredths / 100;
  r.set_ch(uint8_t(seconds / 3600));
  r.set_cl(uint8_t(seconds / 60 % 60));
  r.set_dh(uint8_t(seconds % 60));
  r.set_dl(uint8_t(hundredths % 100));
}

// 2Dh: the same registers; AL = 00h, or FFh for a time that does not exist.
// The count is the first tick at or after the time given, so that a
// time read with 2Ch and set again reads back unchanged.
void SetTime(Regs& r) {
  if (r.ch() > 23 || r.cl() > 59 || r.dh() > 59 || r.dl() > 99) {
    r.set_al(0xFF);
    return;
  }
  const uint64_t hundredths = ((r.ch() * 60ull + r.cl()) * 60 + r.dh()) * 100 + r.dl();
  uint64_t ticks = (hundredths * kHundredthsPerTickDenominator + kHundredthsPerTickNumerator - 1) /
                   kHundredthsPerTickNumerator;
  if (ticks >= kTicksPerDay) ticks = kTicksPerDay - 1;
  PokeD(kBiosDataSegment, kBiosTickOffset, uint32_t(ticks));
  r.set_al(0x00);
}

}  // namespace pc::dos
