// Lines for the user on standard error, each after the program's name, as
// command-line tools write them: "intro: cannot write shot.png: ...".
#pragma once
#include <string_view>

namespace host {

// The name the program was started by, its file's own: "snow" installed,
// "intro" in the build folder. "intro" until SetProgramName.
std::string_view ProgramName();
// From main's argv[0], before the first message.
void SetProgramName(const char* invokedAs);

// "intro: LINE": a problem, or what the user should know about the run.
void PrintMessage(std::string_view line);
// "intro: note: LINE": something the user may want to know, no problem.
void PrintNote(std::string_view line);

}  // namespace host
