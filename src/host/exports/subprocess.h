// Running a helper program (ffmpeg) with its standard input fed from us,
// without a shell in between, so file names pass as they are.
#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The program of that name on PATH, if there is one.
std::optional<std::filesystem::path> FindOnPath(const std::string& name);

class Subprocess {
 public:
  Subprocess() = default;
  Subprocess(const Subprocess&) = delete;
  Subprocess& operator=(const Subprocess&) = delete;
  ~Subprocess();

  // Starts `argv` with a pipe to its standard input (or none, with
  // feedInput false). False with `error` set when it cannot start.
  bool Start(const std::vector<std::string>& argv, bool feedInput, std::string& error);
  // Its standard input; writes fail (EPIPE, not a signal) once it has gone.
  std::FILE* Input() { return input_; }
  // Closes its input and waits for it: true when it exited with 0.
  bool Finish();

 private:
  int pid_ = -1;
  std::FILE* input_ = nullptr;
};

}  // namespace host
