// The window that shows the VGA picture as LayOutView places it, in
// whatever size the window has; HiDPI aware. A renderer that can scale on a
// GPU does the scaling; without one (or when SDL_RENDER_DRIVER asks for the
// software renderer) the picture is scaled once, by the CPU, straight into
// the window's own surface.
#pragma once
#include <SDL.h>

#include <string>

#include "host/run/options.h"
#include "host/view/frame_renderer.h"
#include "host/view/picture_scaler.h"
#include "pc/vga_card.h"

namespace host {

constexpr const char* kWindowTitle = "SNOW";

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  bool Open(const Options& options, std::string& error);
  // Shows what the VGA showed.
  void Show(const pc::VgaFrame& frame);
  // Shows the last picture again (after a resize or an expose).
  void Redraw();
  // Fullscreen on the window's display, through the window manager; where it
  // cannot do that, a borderless window of the display's size, and back to the
  // size and place the window had.
  void ToggleFullscreen();
  // The display's refresh rate in hertz (60 when it does not say).
  int RefreshRate() const;
  void SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }
  // Minimised or unmapped: nothing of it can be seen.
  bool IsHidden() const { return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0; }

 private:
  void SetFullscreen(bool on);
  bool UseWindowSurface();
  // The renderer is OpenGL drawn by the CPU (llvmpipe and its kind).
  static bool RendersOnTheCpu(SDL_Renderer* renderer);
  void DrawOnSurface(bool wholeWindow);
  void EnsureTexture(SDL_Texture*& texture, int access, int width, int height, SDL_ScaleMode mode,
                     int& haveWidth, int& haveHeight);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;   // none when drawing on the window's surface
  Image rgb_;                          // the picture as RGB bytes (for a renderer, or the text screen)
  PictureScaler scaler_;               // for the window's surface
  PackedPicture shown_;                // the picture on the window's surface, in its pixel layout
  SDL_Surface* drawnOn_ = nullptr;     // the surface the window had at the last drawing
  int drawnWidth_ = 0, drawnHeight_ = 0;
  SDL_Rect drawnPlace_{};              // where the picture went on it
  SDL_Texture* picture_ = nullptr;     // the VGA picture, one texel a pixel
  SDL_Texture* scaled_ = nullptr;      // the picture scaled by whole numbers
  int pictureWidth_ = 0, pictureHeight_ = 0;
  int scaledWidth_ = 0, scaledHeight_ = 0;
  Aspect aspect_ = Aspect::FourThree;
  bool fullscreen_ = false;
  bool coversByItself_ = false;        // fullscreen as a borderless window the display's size
  SDL_Rect windowedPlace_{};           // the window's place and size before it covered the display
  bool havePicture_ = false;
};

}  // namespace host
