// The driver's way of giving up on a player error: one line, then the end.
#pragma once
#include <string>

#include "player/player.h"

namespace intro {

// The line FatalError prints for `code`, without "PROGRAM HALTED.". For -1 it
// tells the load's failure from the output set-up's by LoadError and
// PlaybackError, as FatalError does.
std::string FatalErrorMessage(player::PlayerError code);

// Clears the text screen, prints the code's message, "PROGRAM HALTED." and the
// bell, and ends the program with kFailedExitCode, whatever the code.
[[noreturn]] void FatalError(player::PlayerError code);

// The program's exit code when the show could not be given (a fatal error, a
// sound card that was not found), so that a script can tell it from an end
// the user chose, such as ESC, which ends with 0.
constexpr int kFailedExitCode = 1;

// Ends the program with kFailedExitCode, its message already written; the
// exit chain runs as on every end.
[[noreturn]] void EndAfterFailure();

}  // namespace intro
