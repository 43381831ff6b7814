// The terminal's modes, saved once and put back by the destructor or by the
// signal handler, whichever comes first. The handler touches only what it
// may: tcsetattr and write are async-signal-safe, and the saved state is
// complete before the handlers are installed.
#include "apps/s3m_play/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

namespace s3m_play {
namespace {

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kHideCursor[] = "\x1b[?25l";

struct termios savedModes;                // as the program found them
struct termios playingModes;              // keys one at a time, without echo
volatile sig_atomic_t modesSaved = 0;     // savedModes holds standard input's modes
volatile sig_atomic_t viewShown = 0;      // the cursor is hidden while the view is drawn
volatile sig_atomic_t cursorHidden = 0;
volatile sig_atomic_t caughtSignal = 0;
struct sigaction previous[std::size(kHandled)];

void PutBack() {
  if (cursorHidden) {
    const ssize_t ignored = write(STDOUT_FILENO, kShowCursor, sizeof kShowCursor - 1);
    (void)ignored;
    cursorHidden = 0;
  }
  if (modesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

bool InTheForeground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

void TakeOver() {
  if (modesSaved && InTheForeground()) tcsetattr(STDIN_FILENO, TCSANOW, &playingModes);
  if (viewShown) {
    const ssize_t ignored = write(STDOUT_FILENO, kHideCursor, sizeof kHideCursor - 1);
    (void)ignored;
    cursorHidden = 1;
  }
}

void OnSignal(int signal) {
  const int saved = errno;
  PutBack();
  // Ctrl+Z: the terminal as it was while the program is stopped, and the
  // player's modes again when it goes on (SIGCONT).
  if (signal == SIGTSTP) {
    std::signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    errno = saved;
    return;
  }
  if (signal == SIGCONT) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    TakeOver();
    errno = saved;
    return;
  }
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
  // In the background (s3m-play ... &) the terminal is the shell's: no keys,
  // and no change of its modes (which would stop the program).
  if (isatty(STDIN_FILENO) && InTheForeground() && tcgetattr(STDIN_FILENO, &savedModes) == 0) {
    playingModes = savedModes;
    playingModes.c_lflag &= tcflag_t(~(ICANON | ECHO));   // ISIG stays: Ctrl+C is SIGINT
    playingModes.c_cc[VMIN] = 0;
    playingModes.c_cc[VTIME] = 0;
    modesSaved = 1;
    keys_ = true;
  }
  viewShown = view_ ? 1 : 0;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kHandled); ++i) sigaction(kHandled[i], &action, &previous[i]);
  TakeOver();
}

Terminal::~Terminal() {
  PutBack();
  modesSaved = 0;
  viewShown = 0;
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
  if (!keys_ || !InTheForeground()) {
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
