// A tiny stand-in for the intro, for runs that must not depend on it: mode
// 13h with a palette ramp, the whole screen one colour per refresh (colour n
// in the frame of retrace n), a rising tone on the speaker, then text mode
// and a line of text.
#pragma once
#include <cstdint>

#include "pc/cpu.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "rt/runtime.h"

namespace host::fake {

// The palette ramp: entry i's components.
constexpr uint8_t Red(int i) { return uint8_t(i & 63); }
constexpr uint8_t Green(int i) { return uint8_t((i * 2) & 63); }
constexpr uint8_t Blue(int i) { return uint8_t(63 - (i & 63)); }

inline void SetMode(uint8_t mode) {
  pc::Regs r;
  r.ax = mode;
  pc::Int(0x10, r);
}

inline void WaitRetrace() {
  while (pc::In(0x3DA) & 8) {
  }
  while (!(pc::In(0x3DA) & 8)) {
  }
}

// `refreshes` frames; forever when it is negative (for runs cut by --until).
inline void Show(int refreshes) {
  SetMode(0x13);
  for (int i = 0; i < 256; ++i) {
    pc::Out(0x3C8, uint8_t(i));
    pc::Out(0x3C9, Red(i));
    pc::Out(0x3C9, Green(i));
    pc::Out(0x3C9, Blue(i));
  }
  for (int frame = 1; refreshes < 0 || frame <= refreshes; ++frame) {
    pc::FillBytes(pc::Far(0xA000, 0), uint8_t(frame), 64000);
    if (frame % 4 == 1) rt::Sound(uint16_t(220 + 20 * frame));
    WaitRetrace();
  }
  rt::NoSound();
  SetMode(0x03);
  rt::WriteLn("done");
}

}  // namespace host::fake
