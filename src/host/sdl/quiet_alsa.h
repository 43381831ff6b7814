// The ALSA library writes lines of its own to standard error when a machine
// has no sound card ("ALSA lib pcm.c:...: Unknown PCM default"), before SDL
// can say in one line that there is no sound device. While one of these is
// alive, ALSA keeps its errors to itself; SDL's own error still tells what
// failed.
#pragma once

namespace host {

class QuietAlsa {
 public:
  QuietAlsa();
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;
  ~QuietAlsa();

 private:
  void* library_ = nullptr;   // ALSA's library, when the system has one
};

}  // namespace host
