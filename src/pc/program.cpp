// Running the program's main routine to its end, whichever end that is.
#include <string>

#include "pc/machine.h"
#include "pc/runtime.h"
#include "pc/runtime_parts.h"

namespace pc {

int RunProgram(const std::function<void()>& main) {
  try {
    main();
  } catch (const ProgramEnd& end) {
    rt::ExitCode = end.code;
  }
  // No quit or stopAt cuts the chain short: the program is ending already.
  SetInExitChain(true);
  rt::detail::RunExitChain();
  if (rt::detail::ErrorCode != 0) {
    try {
      rt::WriteLn("Runtime error " + std::to_string(rt::detail::ErrorCode) + " at 0000:0000.");
    } catch (const ProgramEnd&) {
      // A quit arriving while the line is written ends nothing more.
    }
  }
  SetInExitChain(false);
  // DOS keeps the low byte of the code (int 21h 4Ch takes it in AL).
  return rt::ExitCode & 0xFF;
}

}  // namespace pc
