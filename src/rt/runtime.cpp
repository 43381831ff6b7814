// The run-time's program end, exit chain, random numbers and real arithmetic.
#include "rt/runtime.h"

#include <cmath>

#include "pc/cpu.h"
#include "pc/machine.h"
#include "rt/runtime_parts.h"

namespace rt {

ExitProcedure ExitProc = nullptr;
int ExitCode = 0;
uint32_t RandSeed = 0;

namespace detail {

int ErrorCode = 0;

// More procedures than any program installs: a procedure that keeps putting
// itself back would otherwise hang the end.
constexpr int kMaxExitProcedures = 1024;

void RunExitChain() {
  for (int run = 0; ExitProc != nullptr; ++run) {
    if (run == kMaxExitProcedures) {
      pc::TellUser("exit chain: an exit procedure keeps reinstalling itself; stopped");
      ExitProc = nullptr;
      break;
    }
    ExitProcedure procedure = ExitProc;
    ExitProc = nullptr;
    try {
      procedure();
    } catch (const pc::ProgramEnd& end) {
      ExitCode = end.code;
    }
  }
}

}  // namespace detail

namespace {

// A fresh machine: no exit procedure, no error, the seed at 0; DOS function
// 4Ch ends the program as Halt does, through the exit chain.
void ResetRuntime() {
  ExitProc = nullptr;
  ExitCode = 0;
  RandSeed = 0;
  detail::ErrorCode = 0;
  pc::SetTerminateHook(Halt);
}
[[maybe_unused]] const bool resetRuntimeAtBoot = pc::AddBootReset(ResetRuntime);

}  // namespace

void Halt(int code) {
  ExitCode = code;
  throw pc::ProgramEnd{code};
}

void RunError(int code) {
  detail::ErrorCode = code;
  ExitCode = code;
  throw pc::ProgramEnd{code};
}

// ---- Random numbers.

namespace {

void NextSeed() { RandSeed = RandSeed * 134775813u + 1u; }

}  // namespace

void Randomize() {
  pc::Regs r;
  r.ax = 0x2C00;
  pc::Int(0x21, r);
  RandSeed = (uint32_t(r.cx) << 16) | r.dx;
}

uint16_t Random(uint16_t range) {
  NextSeed();
  return uint16_t((uint64_t(RandSeed) * range) >> 32);
}

Extended RandomReal() {
  NextSeed();
  return Extended(RandSeed) / 4294967296.0L;
}

// ---- Real arithmetic.

Extended Sin(Extended x) { return std::sin(x); }
Extended Cos(Extended x) { return std::cos(x); }
// The C library's sincosl shares sinl's and cosl's kernels after one reduction.
void SinCos(Extended x, Extended& sine, Extended& cosine) { sincosl(x, &sine, &cosine); }

namespace detail {

void TruncRangeError() { RunError(207); }

namespace {

bool ProcessorHasFisttp() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();   // this runs before the constructors that would do it
  return __builtin_cpu_supports("sse3");
#else
  return false;
#endif
}

}  // namespace

const bool canStoreTruncated = ProcessorHasFisttp();

}  // namespace detail

}  // namespace rt
