// Lines for the user on standard error, after the program's name.
#include "host/run/messages.h"

#include <cstdio>

namespace host {
namespace {

void PrintLine(std::string_view kind, std::string_view line) {
  std::fprintf(stderr, "%.*s: %.*s%.*s\n", int(kProgramName.size()), kProgramName.data(), int(kind.size()),
               kind.data(), int(line.size()), line.data());
  std::fflush(stderr);
}

}  // namespace

void PrintMessage(std::string_view line) { PrintLine("", line); }
void PrintNote(std::string_view line) { PrintLine("note: ", line); }

}  // namespace host
