// A helper program (ffmpeg) fed on its standard input, without a shell.
#include "host/exports/subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Finds a program on PATH and runs it with posix_spawnp, keeping the write end of a pipe as a
// stream for its standard input. Start sets pid_ and input_, the caller writes through Input(),
// and Finish closes the stream and collects the exit status; the destructor calls Finish too, so
// no child is left unwaited.
extern char** environ;

namespace host {

std::optional<std::filesystem::path> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string list = path;
  size_t start = 0;
  while (start <= list.size()) {
    // With no colon left, find gives npos and min turns it into the list's end; start then becomes
    // size + 1 and ends the loop.
    const size_t colon = std::min(list.find(':', start), list.size());
    const std::string dir = list.substr(start, colon - start);
    if (!dir.empty()) {
      const std::filesystem::path candidate = std::filesystem::path(dir) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = colon + 1;
  }
  return std::nullopt;
}

Subprocess::~Subprocess() { Finish(); }

bool Subprocess::Start(const std::vector<std::string>& argv, bool feedInput, std::string& error) {
  // A helper that dies must show up as a failed write, not end us.
  ::signal(SIGPIPE, SIG_IGN);
  int fds[2] = {-1, -1};
  // The child's copy on descriptor 0 loses the close-on-exec flag. The write end keeps it, or the
  // child would hold its own input open and never see its end.
  if (feedInput && ::pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (feedInput) posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int failed = ::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With our copy of the read end still open, writing to a dead helper would block on a full pipe
  // instead of failing.
  if (feedInput) ::close(fds[0]);
  if (failed != 0) {
    if (feedInput) ::close(fds[1]);
    pid_ = -1;
    error = "cannot run " + argv[0] + ": " + std::strerror(failed);
    return false;
  }
  if (feedInput) input_ = ::fdopen(fds[1], "wb");
  return true;
}

bool Subprocess::Finish() {
  if (input_) {
    // Closing comes before waiting: a helper that reads to the end of its input would otherwise
    // never exit.
    std::fclose(input_);
    input_ = nullptr;
  }
  if (pid_ < 0) return false;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // A second Finish, such as the destructor's, finds no process and returns false.
  pid_ = -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace host
