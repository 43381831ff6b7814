// ALSA's own lines on standard error kept quiet while SDL opens sound.
#include "host/sdl/quiet_alsa.h"

#include <SDL.h>

namespace host {
namespace {

// ALSA's error handler and the call that sets it (alsa/error.h); SDL loads
// the library at run time, and so does this, so nothing links against it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

SetAlsaErrorHandler SetterIn(void* library) {
  return library ? reinterpret_cast<SetAlsaErrorHandler>(SDL_LoadFunction(library, "snd_lib_error_set_handler"))
                 : nullptr;
}

}  // namespace

QuietAlsa::QuietAlsa() {
#ifdef __linux__
  library_ = SDL_LoadObject("libasound.so.2");
  SDL_ClearError();   // a system without ALSA is no error of the audio device
  if (const SetAlsaErrorHandler set = SetterIn(library_)) set(IgnoreAlsaError);
#endif
}

QuietAlsa::~QuietAlsa() {
  if (!library_) return;
  if (const SetAlsaErrorHandler set = SetterIn(library_)) set(nullptr);   // ALSA's own again
  SDL_UnloadObject(library_);
}

}  // namespace host
