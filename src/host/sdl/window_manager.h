// What the system's window manager can do for a window.
#pragma once
#include <SDL.h>

namespace host {

// Whether asking for a fullscreen window will be honoured. An X server
// without a window manager, or with one that does not do fullscreen (by the
// window-manager hints it announces), leaves the window as it was while SDL
// draws as if it filled the display. Other systems always can.
bool WindowManagerDoesFullscreen(SDL_Window* window);

}  // namespace host
