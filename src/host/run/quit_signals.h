// Ctrl+C, SIGTERM and SIGHUP (the terminal closed) end the program through
// its exit chain, so that what it changed is put back and its outputs' parts
// go: the handler only notes the signal, and the host asks the machine to
// quit at its next input poll. A second signal of the kind ends the process
// at once, for a program that does not end.
#pragma once

namespace host {

class QuitSignals {
 public:
  QuitSignals();    // installs the handlers
  ~QuitSignals();   // puts the previous ones back
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // The signal that arrived (once), or 0.
  static int Take();
};

// A reader that goes away (a pipe closed, "| head") must not end the program
// before it has cleaned up: a write then fails with "Broken pipe", which the
// program reports as any failed write. Every program calls this first.
void IgnoreBrokenPipes();

}  // namespace host
