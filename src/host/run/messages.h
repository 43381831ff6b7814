// Lines for the user on standard error, each after the program's name, as
// command-line tools write them: "intro: cannot write shot.png: ...".
#pragma once
#include <string_view>

namespace host {

constexpr std::string_view kProgramName = "intro";

// "intro: LINE": a problem, or what the user should know about the run.
void PrintMessage(std::string_view line);
// "intro: note: LINE": something the user may want to know, no problem.
void PrintNote(std::string_view line);

}  // namespace host
