// The language run-time stand-in (placeholder until it lands).
#include "pc/boot_parts.h"
#include "pc/runtime.h"

namespace rt {

ExitProcedure ExitProc = nullptr;
int ExitCode = 0;
uint32_t RandSeed = 0;

void ResetRuntime() {
  ExitProc = nullptr;
  ExitCode = 0;
  RandSeed = 0;
}

}  // namespace rt
