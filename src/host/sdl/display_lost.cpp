// The X display gone under the window: one line, and the process ends at once.
#include "host/sdl/display_lost.h"

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "host/exports/part_file.h"
#include "host/run/messages.h"

namespace host {
namespace {

// Xlib's handler of a lost connection and the call that sets it
// (X11/Xlib.h); SDL loads the library at run time, and so does this, so
// nothing links against it. The handler must not return: Xlib exits if it does.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

// More than one thread may find the connection gone at once: the first ends
// the process, the others wait for it to.
std::atomic_flag ending = ATOMIC_FLAG_INIT;

int EndAtOnce(void*) {
  if (ending.test_and_set()) {
    for (;;) pause();
  }
  // Written as it stands, without the standard library's buffers and locks.
  static constexpr char kMessage[] = ": the connection to the X display was lost\n";
  const std::string_view program = ProgramName();
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, program.data(), program.size());
  written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  RemovePartsNow();
  _exit(1);
}

}  // namespace

void EndAtOnceWhenTheDisplayIsLost() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  // Loaded for the life of the process, as SDL keeps it.
  void* library = SDL_LoadObject("libX11.so.6");
  if (!library) {
    SDL_ClearError();
    return;
  }
  if (const auto set = reinterpret_cast<SetIoErrorHandler>(SDL_LoadFunction(library, "XSetIOErrorHandler"))) {
    set(EndAtOnce);
  }
}

}  // namespace host
