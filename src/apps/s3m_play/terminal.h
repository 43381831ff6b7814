// The terminal while the player runs: its keys read one at a time without
// echo, the cursor hidden under the view, and everything put back however
// the program ends. SIGINT, SIGTERM and SIGHUP put the terminal back in the
// handler itself (with async-signal-safe calls only), then the program ends
// at its next look at Signal(). Ctrl+Z (SIGTSTP) puts it back while the
// program is stopped; SIGCONT takes it again.
#pragma once
#include <string>

namespace s3m_play {

class Terminal {
 public:
  // Takes the keys when standard input is a terminal; the view is drawn when
  // standard output is one and `view` is true. Installs the signal handlers.
  explicit Terminal(bool view);
  ~Terminal();   // puts the terminal and the handlers back
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool TakesKeys() const { return keys_; }
  bool ShowsView() const { return view_; }
  // Columns and lines of the terminal (80 x 24 when it does not say).
  int Columns() const;
  int Lines() const;
  // Waits up to `milliseconds` for key bytes; what came ("" when nothing did).
  std::string ReadKeys(int milliseconds);
  // Writes to standard output at once.
  static void Write(const std::string& text);

  // The signal that asked the program to end, or 0.
  static int Signal();

 private:
  bool keys_ = false;
  bool view_ = false;
};

}  // namespace s3m_play
