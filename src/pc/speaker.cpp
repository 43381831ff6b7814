// The PC speaker: port 61h gates timer counter 2 onto it, as a sound source.
#include "pc/audio.h"
#include "pc/internal/device.h"
#include "pc/port_map.h"
#include "pc/pit.h"
#include "pc/ports.h"

namespace pc {
namespace {

constexpr int32_t kSpeakerLevel = 8000;   // a moderate square wave, well below full scale
constexpr uint8_t kGateBit = 0x01;        // counter 2 counts
constexpr uint8_t kDataBit = 0x02;        // the speaker follows counter 2
constexpr uint8_t kRefreshBit = 0x10;     // toggles with each memory-refresh cycle
constexpr uint8_t kCounter2Bit = 0x20;    // counter 2's output
constexpr Time kRefreshToggle = 15'085;   // ns between refresh toggles

uint8_t control = 0;                      // bits 0..3 as the program wrote them

bool Sounding() { return (control & (kGateBit | kDataBit)) == (kGateBit | kDataBit); }

void Render(int32_t* mix, int frames, int64_t first) {
  if (!Sounding() || mix == nullptr) return;
  for (int i = 0; i < frames; ++i) {
    Time t = Time(Wide(first + i) * kSecond / kAudioRate);
    int32_t level = Counter2Output(t) ? kSpeakerLevel : -kSpeakerLevel;
    mix[2 * i] += level;
    mix[2 * i + 1] += level;
  }
}

uint8_t Read() {
  Time now = Now();
  uint8_t value = uint8_t(control & 0x0F);
  if ((now / kRefreshToggle) & 1) value |= kRefreshBit;
  if (!(control & kGateBit) || Counter2Output(now)) value |= kCounter2Bit;
  return value;
}

void Write(uint8_t value) {
  RenderSoundToNow();
  SetCounter2Gate((value & kGateBit) != 0);
  control = uint8_t(value & 0x0F);
}

}  // namespace

void InstallSpeaker() {
  control = 0;
  ClaimPort(kSystemControlPort, [](uint16_t) { return Read(); }, [](uint16_t, uint8_t v) { Write(v); });
  AddSoundSource(Render);
}

}  // namespace pc
