#include "host/sdl/window.h"

#include <algorithm>

#include "host/core/view_layout.h"
#include "host/sdl/window_manager.h"

namespace host {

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
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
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
  haveWidth = texture ? width : 0;
  haveHeight = texture ? height : 0;
}

void Window::Show(const Image& picture) {
  EnsureTexture(picture_, SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height, SDL_ScaleModeNearest,
                pictureWidth_, pictureHeight_);
  if (!picture_) return;
  SDL_UpdateTexture(picture_, nullptr, picture.rgb.data(), picture.width * 3);
  havePicture_ = true;
  Redraw();
}

void Window::Redraw() {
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
      EnsureTexture(scaled_, SDL_TEXTUREACCESS_TARGET, pictureWidth_ * view.scaleX,
                    pictureHeight_ * view.scaleY, SDL_ScaleModeLinear, scaledWidth_, scaledHeight_);
    }
    if (canTarget && scaled_ && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
      SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, scaled_, nullptr, &destination);
    } else {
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
      fullscreen_ = false;
      return;
    }
    SDL_GetWindowPosition(window_, &windowedPlace_.x, &windowedPlace_.y);
    SDL_GetWindowSize(window_, &windowedPlace_.w, &windowedPlace_.h);
    coversByItself_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_RaiseWindow(window_);
  } else if (coversByItself_) {
    coversByItself_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowedPlace_.w, windowedPlace_.h);
    SDL_SetWindowPosition(window_, windowedPlace_.x, windowedPlace_.y);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
  }
}

}  // namespace host
