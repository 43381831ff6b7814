// What the system's window manager can do for a window.
#include "host/sdl/window_manager.h"

#include <SDL_syswm.h>

namespace host {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The few Xlib calls this needs, found in the library SDL has loaded, so that
// nothing links against it.
struct Xlib {
  explicit Xlib(void* library)
      : internAtom(reinterpret_cast<decltype(internAtom)>(SDL_LoadFunction(library, "XInternAtom"))),
        getWindowProperty(
            reinterpret_cast<decltype(getWindowProperty)>(SDL_LoadFunction(library, "XGetWindowProperty"))),
        defaultRootWindow(
            reinterpret_cast<decltype(defaultRootWindow)>(SDL_LoadFunction(library, "XDefaultRootWindow"))),
        free(reinterpret_cast<decltype(free)>(SDL_LoadFunction(library, "XFree"))) {}
  bool Complete() const { return internAtom && getWindowProperty && defaultRootWindow && free; }

  Atom (*internAtom)(Display*, const char*, Bool);
  int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                           unsigned long*, unsigned char**);
  Window (*defaultRootWindow)(Display*);
  int (*free)(void*);
};

// The 32-bit items (XIDs or atoms, as longs) of a window's property.
template <typename Visit>
void ForEachItem(const Xlib& x, Display* display, Window window, const char* property, Atom type, Visit visit) {
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const Atom name = x.internAtom(display, property, False);
  if (x.getWindowProperty(display, window, name, 0, 1024, False, type, &actualType, &format, &count, &left, &data) !=
      Success) {
    return;
  }
  if (data && actualType == type && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) visit(items[i]);
  }
  if (data) x.free(data);
}

// A window manager of our day announces itself by a window on the root that
// names itself, and lists the hints it honours.
bool X11ManagerDoesFullscreen(Display* display) {
  void* library = SDL_LoadObject("libX11.so.6");
  if (!library) return true;   // SDL works without it: nothing to ask
  const Xlib x(library);
  bool does = true;
  if (x.Complete()) {
    const Window root = x.defaultRootWindow(display);
    Window check = 0, checkOfCheck = 0;
    ForEachItem(x, display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, [&](unsigned long w) { check = w; });
    if (check != 0) {
      ForEachItem(x, display, check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW,
                  [&](unsigned long w) { checkOfCheck = w; });
    }
    bool fullscreenHint = false;
    const Atom fullscreen = x.internAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    ForEachItem(x, display, root, "_NET_SUPPORTED", XA_ATOM,
                [&](unsigned long atom) { fullscreenHint = fullscreenHint || atom == fullscreen; });
    does = check != 0 && checkOfCheck == check && fullscreenHint;
  }
  SDL_UnloadObject(library);
  return does;
}

}  // namespace
#endif

bool WindowManagerDoesFullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    return X11ManagerDoesFullscreen(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return true;
}

}  // namespace host
