// Small helpers shared by the virtual PC's tests.
#pragma once
#include <functional>
#include <vector>

#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/ports.h"

namespace pc_test {

// A handler on `vector` that records each call, then runs `body` (if any).
inline pc::FarPtr Hook(uint8_t vector, std::vector<int>& log, int tag, std::function<void()> body = {}) {
  pc::FarPtr at = pc::RegisterNative("test handler", [&log, tag, body](pc::Regs&) {
    log.push_back(tag);
    if (body) body();
  });
  pc::SetVector(vector, at);
  return at;
}

// The system's retrace wait: while bit 3 is set, then while it is clear.
inline void WaitRetrace() {
  while (pc::In(0x3DA) & 0x08) {
  }
  while (!(pc::In(0x3DA) & 0x08)) {
  }
}

inline void UnmaskAll() {
  pc::Out(0x21, 0x00);
  pc::Out(0xA1, 0x00);
}

}  // namespace pc_test
