// A freshly booted machine for each test, with helpers to call DOS.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "support/test_host.h"

namespace pc_dos_test {

// Scratch memory for names and buffers: free conventional memory that the
// tests' own DOS blocks never reach.
constexpr uint16_t kScratchSegment = 0x9000;

inline pc::Regs Dos(pc::Regs r) {
  pc::Int(0x21, r);
  return r;
}

inline pc::Regs DosAx(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t es = 0) {
  pc::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.es = es;
  return Dos(r);
}

// Puts an ASCIIZ name into scratch memory and returns DS:DX pointing at it.
inline pc::Regs WithName(std::string_view name, uint16_t ax) {
  uint8_t* at = pc::Ptr(kScratchSegment, 0);
  std::memcpy(at, name.data(), name.size());
  at[name.size()] = 0;
  pc::Regs r;
  r.ax = ax;
  r.ds = kScratchSegment;
  r.dx = 0;
  return r;
}

}  // namespace pc_dos_test
