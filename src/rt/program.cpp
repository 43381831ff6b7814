// Running the program's main routine to its end, whichever end that is.
#include <string>

#include "pc/machine.h"
#include "rt/runtime.h"
#include "rt/runtime_parts.h"

namespace rt {

int RunProgram(const std::function<void()>& main) {
  try {
    main();
  } catch (const pc::ProgramEnd& end) {
    ExitCode = end.code;
  }
  // No quit or stopAt cuts the chain short: the program is ending already.
  pc::SetInExitChain(true);
  detail::RunExitChain();
  if (detail::ErrorCode != 0) {
    try {
      WriteLn("Runtime error " + std::to_string(detail::ErrorCode) + " at 0000:0000.");
    } catch (const pc::ProgramEnd&) {
      // A quit arriving while the line is written ends nothing more.
    }
  }
  pc::SetInExitChain(false);
  // DOS keeps the low byte of the code (int 21h 4Ch takes it in AL).
  return ExitCode & 0xFF;
}

}  // namespace rt
