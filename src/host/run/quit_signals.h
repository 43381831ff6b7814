// Ctrl+C and SIGTERM end the program through its exit chain, so that what it
// changed is put back: the handler only notes the signal, and the host asks
// the machine to quit at its next input poll. A second signal of the kind
// ends the process at once, for a program that does not end.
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

}  // namespace host
