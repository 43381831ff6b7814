// The run-time's pieces as the run-time itself and the program's end see them.
#pragma once

namespace rt::detail {

// The run-time error of the present end (0: none); RunProgram reports it
// after the exit chain.
extern int ErrorCode;

// Calls ExitProc until it is empty. Each procedure is taken out of ExitProc
// before it runs, so the chain goes on from whatever it leaves there, also
// when it ends through Halt or a quit.
void RunExitChain();

}  // namespace rt::detail
