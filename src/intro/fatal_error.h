// The driver's way of giving up on a player error: one line, then the end.
#pragma once
#include <string>

#include "player/errors.h"

namespace intro {

// The line FatalError prints for `code`, without "PROGRAM HALTED.". For -1 it
// tells the load's failure from the output set-up's by LoadError and
// PlaybackError, as FatalError does.
std::string FatalErrorMessage(player::PlayerError code);

// Clears the text screen, prints the code's message, "PROGRAM HALTED." and the
// bell, and ends the program with exit code 0, whatever the code.
[[noreturn]] void FatalError(player::PlayerError code);

}  // namespace intro
