// The terminal's modes, saved once and put back by the destructor or by the
// signal handler, whichever comes first. The handler touches only what it
// may: tcsetattr and write are async-signal-safe, and the saved state is
// complete before the handlers are installed.
#include "apps/s3m_play/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace s3m_play {
namespace {

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP};
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kHideCursor[] = "\x1b[?25l";

struct termios savedModes;
volatile sig_atomic_t modesSaved = 0;     // savedModes holds standard input's modes
volatile sig_atomic_t cursorHidden = 0;
volatile sig_atomic_t caughtSignal = 0;
struct sigaction previous[3];

void PutBack() {
  if (cursorHidden) {
    const ssize_t ignored = write(STDOUT_FILENO, kShowCursor, sizeof kShowCursor - 1);
    (void)ignored;
    cursorHidden = 0;
  }
  if (modesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

void OnSignal(int signal) {
  const int saved = errno;
  PutBack();
  // A second signal of a kind ends the process at once, as signals do.
  if (caughtSignal == signal) {
    std::signal(signal, SIG_DFL);
    raise(signal);
  }
  caughtSignal = signal;
  errno = saved;
}

}  // namespace

Terminal::Terminal(bool view) {
  view_ = view && isatty(STDOUT_FILENO);
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &savedModes) == 0) {
    modesSaved = 1;
    keys_ = true;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kHandled); ++i) sigaction(kHandled[i], &action, &previous[i]);
  if (keys_) {
    struct termios raw = savedModes;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));   // ISIG stays: Ctrl+C is SIGINT
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  if (view_) {
    cursorHidden = 1;
    Write(kHideCursor);
  }
}

Terminal::~Terminal() {
  PutBack();
  modesSaved = 0;
  for (size_t i = 0; i < std::size(kHandled); ++i) sigaction(kHandled[i], &previous[i], nullptr);
}

int Terminal::Columns() const {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

int Terminal::Lines() const {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
  return 24;
}

std::string Terminal::ReadKeys(int milliseconds) {
  if (!keys_) {
    if (milliseconds > 0) poll(nullptr, 0, milliseconds);
    return {};
  }
  struct pollfd in {STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, milliseconds) <= 0 || (in.revents & POLLIN) == 0) return {};
  char bytes[64];
  const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
  return got > 0 ? std::string(bytes, size_t(got)) : std::string();
}

void Terminal::Write(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (wrote <= 0) {
      if (wrote < 0 && errno == EINTR) continue;
      return;
    }
    done += size_t(wrote);
  }
}

int Terminal::Signal() { return caughtSignal; }

}  // namespace s3m_play
