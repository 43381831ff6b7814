// Lines for the user on standard error, after the name the program was started by.
#include "host/run/messages.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace host {
namespace {

std::string& Name() {
  static std::string name = "intro";
  return name;
}

void PrintLine(std::string_view kind, std::string_view line) {
  const std::string_view program = ProgramName();
  std::fprintf(stderr, "%.*s: %.*s%.*s\n", int(program.size()), program.data(), int(kind.size()), kind.data(),
               int(line.size()), line.data());
  std::fflush(stderr);
}

}  // namespace

std::string_view ProgramName() { return Name(); }

void SetProgramName(const char* invokedAs) {
  if (!invokedAs) return;
  const std::string file = std::filesystem::path(invokedAs).filename().string();
  if (!file.empty()) Name() = file;
}

void PrintMessage(std::string_view line) { PrintLine("", line); }
void PrintNote(std::string_view line) { PrintLine("note: ", line); }

}  // namespace host
