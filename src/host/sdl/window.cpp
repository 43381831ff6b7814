// The window that shows the VGA picture, scaled on the GPU or by the CPU.
#include "host/sdl/window.h"

#include <algorithm>

#include "host/sdl/window_manager.h"
#include "host/view/view_layout.h"

namespace host {
namespace {

// The bytes of the surface's pixels, as the scaler writes them.
PixelLayout LayoutOf(const SDL_PixelFormat& format) {
  // The last value holds the bits that belong to no colour: with masks FF0000, FF00 and FF it is
  // FF000000.
  return {format.Rshift, format.Gshift, format.Bshift, ~(format.Rmask | format.Gmask | format.Bmask)};
}

}  // namespace

// Textures belong to the renderer and the renderer to the window, so they go in that order.
Window::~Window() {
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (picture_) SDL_DestroyTexture(picture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Window::Open(const Options& options, std::string& error) {
  aspect_ = options.aspect;
  const int baseWidth = BaseWindowWidth(aspect_), baseHeight = BaseWindowHeight(aspect_);
  int scale = options.scale;
  if (scale == 0) {
    SDL_Rect usable{0, 0, baseWidth, baseHeight};
    scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? FittingScale(usable.w, usable.h, aspect_) : 1;
  }
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, baseWidth * scale,
                             baseHeight * scale, flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, baseWidth / 2, baseHeight / 2);
  // SDL's software renderer would scale the picture in two passes over the
  // window each frame; asked for, or when nothing better is there, the window
  // draws on its own surface instead, in one.
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool softwareAsked = asked && SDL_strcasecmp(asked, "software") == 0;
  if (!softwareAsked) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  }
  // An OpenGL that rasterises on the CPU (a machine without a GPU, a virtual
  // one) draws the picture dearer than the surface does, many times over:
  // unless that renderer was asked for by name, the surface it is.
  if (renderer_ && !asked && RendersOnTheCpu(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_ && !UseWindowSurface()) {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
      error = SDL_GetError();
      return false;
    }
  }
  if (renderer_) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
  }
  // After the renderer, which may make the window anew for its kind of drawing.
  if (options.fullscreen) SetFullscreen(true);
  return true;
}

int Window::RefreshRate() const {
  SDL_DisplayMode mode{};
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60;
}

void Window::EnsureTexture(SDL_Texture*& texture, int access, int width, int height, SDL_ScaleMode mode,
                           int& haveWidth, int& haveHeight) {
  if (texture && haveWidth == width && haveHeight == height) return;
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, access, width, height);
  if (texture) SDL_SetTextureScaleMode(texture, mode);
  // After a failure the size is recorded as 0 x 0, and the null texture makes the next call try
  // again.
  haveWidth = texture ? width : 0;
  haveHeight = texture ? height : 0;
}

bool Window::RendersOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is current on this thread, which made it.
  using GetString = const unsigned char* (*)(unsigned int name);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  const char* text = reinterpret_cast<const char*>(name);
  for (const char* rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"}) {
    if (SDL_strstr(text, rasteriser)) return true;
  }
  return false;
}

bool Window::UseWindowSurface() {
  // Under X the surface reaches the server through shared memory. SDL would
  // otherwise draw it once more through OpenGL each frame, which without a
  // GPU costs more than everything else the window does.
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // The pixel address in DrawOnSurface counts four bytes a pixel, so other formats are turned
  // down.
  if (!surface || surface->format->BytesPerPixel != 4) return false;
  DrawOnSurface(true);
  return true;
}

void Window::DrawOnSurface(bool wholeWindow) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);   // a new one after a resize
  if (!surface || surface->format->BytesPerPixel != 4) return;
  ViewLayout view;
  if (havePicture_) view = LayOutView(surface->w, surface->h, shown_.width, shown_.height, aspect_);
  const SDL_Rect place{view.x, view.y, view.width, view.height};
  // The bars beside the picture are drawn only when they may have changed:
  // on a new surface, or where the picture's place moved.
  wholeWindow = wholeWindow || surface != drawnOn_ || surface->w != drawnWidth_ ||
                surface->h != drawnHeight_ || !SDL_RectEquals(&place, &drawnPlace_);
  if (wholeWindow) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_Rect drawn{view.x, view.y, view.width, 0};   // the rows of the view drawn now
  if (view.width > 0 && view.height > 0 && (!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0)) {
    uint8_t* corner = static_cast<uint8_t*>(surface->pixels) + ptrdiff_t(view.y) * surface->pitch + view.x * 4;
    const std::vector<RowSpan>& spans = scaler_.Draw(shown_, view, corner, surface->pitch, wholeWindow);
    if (!spans.empty()) {
      // One rectangle covers the rows from the first span to the last, with any unchanged rows
      // between. With view.y 40 and spans 10 to 12 and 50 to 60, it starts at row 50 and is 50
      // rows high.
      drawn.y = view.y + spans.front().first;
      drawn.h = spans.back().end - spans.front().first;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  if (wholeWindow) {
    // The bars were painted as well, so the whole surface has to reach the screen, not just the
    // picture's rows.
    SDL_UpdateWindowSurface(window_);
  } else if (drawn.h > 0) {
    SDL_UpdateWindowSurfaceRects(window_, &drawn, 1);
  }
  // Kept for the next call to compare: while surface, size and place stay the same, it can leave
  // the bars alone.
  drawnOn_ = surface;
  drawnWidth_ = surface->w;
  drawnHeight_ = surface->h;
  drawnPlace_ = place;
}

void Window::Show(const pc::VgaFrame& frame) {
  if (!renderer_) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != 4) return;
    // Packed anew for each frame in the layout of the current surface, so the scaler can write
    // pixels without converting colours.
    PackFrame(frame, LayoutOf(*surface->format), rgb_, shown_);
    havePicture_ = true;
    DrawOnSurface(false);
    return;
  }
  RenderFrame(frame, kWideCell, rgb_);
  const Image& picture = rgb_;
  EnsureTexture(picture_, SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height, SDL_ScaleModeNearest,
                pictureWidth_, pictureHeight_);
  if (!picture_) return;
  // The pitch is three bytes a pixel, as RGB24 rows lie here without padding.
  SDL_UpdateTexture(picture_, nullptr, picture.rgb.data(), picture.width * 3);
  havePicture_ = true;
  Redraw();
}

void Window::Redraw() {
  if (!renderer_) {
    // Parts of the window may have been lost, so unchanged rows are drawn again too.
    DrawOnSurface(true);
    return;
  }
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);   // pixels, not window units
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (havePicture_) {
    const ViewLayout view = LayOutView(outputWidth, outputHeight, pictureWidth_, pictureHeight_, aspect_);
    const SDL_Rect destination{view.x, view.y, view.width, view.height};
    const bool canTarget = SDL_RenderTargetSupported(renderer_);
    if (canTarget) {
      // Scaling takes two steps: first by whole numbers with hard pixel edges, then smoothly to
      // the final size. A 640 x 400 picture with scales 2 and 3 gets a 1280 x 1200 texture, which
      // is then fitted to the destination.
      EnsureTexture(scaled_, SDL_TEXTUREACCESS_TARGET, pictureWidth_ * view.scaleX,
                    pictureHeight_ * view.scaleY, SDL_ScaleModeLinear, scaledWidth_, scaledHeight_);
    }
    if (canTarget && scaled_ && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
      SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
      // Drawing must go back to the window before the scaled texture can be copied into it.
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, scaled_, nullptr, &destination);
    } else {
      // Without a usable target texture the picture is stretched in a single step, with
      // nearest-pixel sampling.
      SDL_RenderCopy(renderer_, picture_, nullptr, &destination);
    }
  }
  SDL_RenderPresent(renderer_);
}

void Window::ToggleFullscreen() { SetFullscreen(!fullscreen_); }

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  fullscreen_ = on;
  if (on && WindowManagerDoesFullscreen(window_)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else if (on) {
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) != 0) {
      // Nothing has changed on screen yet, so the flag is taken back and the next toggle tries
      // again.
      fullscreen_ = false;
      return;
    }
    // The place and size must be read before the window is changed below; leaving fullscreen
    // restores them.
    SDL_GetWindowPosition(window_, &windowedPlace_.x, &windowedPlace_.y);
    SDL_GetWindowSize(window_, &windowedPlace_.w, &windowedPlace_.h);
    coversByItself_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_RaiseWindow(window_);
  } else if (coversByItself_) {
    // coversByItself_ records which way fullscreen was entered, so that leaving it undoes that
    // same way.
    coversByItself_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowedPlace_.w, windowedPlace_.h);
    SDL_SetWindowPosition(window_, windowedPlace_.x, windowedPlace_.y);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
  }
}

}  // namespace host
