// The show from start to end, as the driver runs it.
#pragma once

namespace intro {

// The units' start routines, in the order their exit procedures must nest.
void StartUnits();

// The run: warning, setup screen, fade, scenes, restore, credit line.
void RunSequence();

// The last line the show prints.
inline constexpr const char* kCreditLine =
    "SNOW - a New Year 2027 intro. Contact: see the README of the project.";

}  // namespace intro
