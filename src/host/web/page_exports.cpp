// What the page's script calls: start the show, grant time, hand over keys,
// and fetch the picture and the sound after each slice.
#include <emscripten.h>

#include <array>
#include <string>
#include <vector>

#include "host/exports/text_shot.h"
#include "host/view/frame_renderer.h"
#include "host/view/scan_codes.h"
#include "host/view/view_layout.h"
#include "host/web/key_codes.h"
#include "host/web/page_options.h"
#include "host/web/slice_clock.h"
#include "host/web/web_host.h"
#include "intro/intro.h"
#include "pc/clock.h"
#include "pc/vga_card.h"

namespace {

// The module lives where the page put it before the start.
constexpr const char* kDrive = "/music";

host::Aspect aspect = host::Aspect::FourThree;   // from the page's options
std::string message;                              // the last SnowCheckOptions's answer
pc::VgaFrame shown;                               // the frame the canvas shows
bool shownAny = false;                            // shown holds one
host::Image picture;                              // its pixels, RGB
std::vector<uint8_t> rgba;                        // and as the canvas takes them
std::array<int, 6> layout;                        // the last SnowLayout
std::string text;                                 // the last SnowTextScreen
char keyCode[32];                                 // where the page writes a key's code for SnowKey

}  // namespace

extern "C" {

// Runs the whole show with the page's options (page_options.h); the exit
// code, 2 when the options are refused (SnowCheckOptions says why).
EMSCRIPTEN_KEEPALIVE int SnowRun(const char* query) {
  const host::ParsedCommandLine parsed = host::ParsePageOptions(query);
  if (parsed.exitCode) return *parsed.exitCode;
  aspect = parsed.options.aspect;
  host::slice_clock::Reset();
  pc::Config config = host::MakeConfig(parsed.options, pc::Pacing::RealTime, kDrive);
  config.hostClock = host::slice_clock::Read;
  host::WebHost webHost(parsed.options);
  host::SetCurrentWebHost(&webHost);
  const int code = host::RunOnMachine(config, webHost, intro::Main);
  host::SetCurrentWebHost(nullptr);
  return code;
}

// Why the page's options are refused, or "" when they are good: the page
// says so before it offers to start.
EMSCRIPTEN_KEEPALIVE const char* SnowCheckOptions(const char* query) {
  const host::ParsedCommandLine parsed = host::ParsePageOptions(query);
  message = parsed.exitCode ? parsed.message : std::string();
  return message.c_str();
}

// The page's animation frame at `pageMs`.
EMSCRIPTEN_KEEPALIVE void SnowGrant(double pageMs) { host::slice_clock::GrantUntil(pageMs); }

// The page writes a KeyboardEvent's code here, NUL-terminated, for SnowKey:
// a call with a string of its own would have to go through ccall, which
// takes any call made while the program waits for its wait's end.
EMSCRIPTEN_KEEPALIVE char* SnowKeyCodeBuffer() { return keyCode; }

// A key by its KeyboardEvent code, pressed (or repeating) or released: 1 when
// it is one of the machine's keys.
EMSCRIPTEN_KEEPALIVE int SnowKey(const char* code, int down) {
  const auto usage = host::UsageOfKeyCode(code);
  const auto key = usage ? host::KeyByUsage(*usage) : std::nullopt;
  if (!key) return 0;
  if (host::WebHost* webHost = host::CurrentWebHost()) {
    webHost->QueueKeys(down ? host::PressCodes(*key) : host::ReleaseCodes(*key));
  }
  return 1;
}

// Renders the VGA's newest frame when it shows something new: 1, and its
// pixels are at SnowPicture() (RGBA), SnowPictureWidth() by SnowPictureHeight().
EMSCRIPTEN_KEEPALIVE int SnowPresent() {
  const pc::VgaFrame& frame = pc::LastFrame();
  if (shownAny && host::SamePicture(frame, shown)) return 0;
  shown = frame;
  shownAny = true;
  host::RenderFrame(frame, host::kWideCell, picture);
  rgba.resize(picture.rgb.size() / 3 * 4);
  for (size_t from = 0, to = 0; from < picture.rgb.size(); from += 3, to += 4) {
    rgba[to] = picture.rgb[from];
    rgba[to + 1] = picture.rgb[from + 1];
    rgba[to + 2] = picture.rgb[from + 2];
    rgba[to + 3] = 255;
  }
  return 1;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* SnowPicture() { return rgba.data(); }
EMSCRIPTEN_KEEPALIVE int SnowPictureWidth() { return picture.width; }
EMSCRIPTEN_KEEPALIVE int SnowPictureHeight() { return picture.height; }
EMSCRIPTEN_KEEPALIVE int SnowVideoMode() { return shown.mode; }

// Where the picture goes on a canvas of that many pixels, as in the window:
// x, y, width, height, then the whole-number scales before the shrink.
EMSCRIPTEN_KEEPALIVE const int* SnowLayout(int canvasWidth, int canvasHeight) {
  const host::ViewLayout view = host::LayOutView(canvasWidth, canvasHeight, picture.width, picture.height, aspect);
  layout = {view.x, view.y, view.width, view.height, view.scaleX, view.scaleY};
  return layout.data();
}

// The sound of the slice, interleaved stereo 16-bit at 45454 Hz; the page
// takes it and then clears it.
EMSCRIPTEN_KEEPALIVE const int16_t* SnowSound() {
  host::WebHost* webHost = host::CurrentWebHost();
  return webHost ? webHost->Sound().data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE int SnowSoundFrames() {
  host::WebHost* webHost = host::CurrentWebHost();
  return webHost ? int(webHost->Sound().size() / 2) : 0;
}
EMSCRIPTEN_KEEPALIVE void SnowSoundTaken() {
  if (host::WebHost* webHost = host::CurrentWebHost()) webHost->Sound().clear();
}

// For the page's figures: slices the machine had to cut short while computing.
EMSCRIPTEN_KEEPALIVE double SnowOverrunSlices() {
  host::WebHost* webHost = host::CurrentWebHost();
  return webHost ? double(webHost->OverrunSlices()) : 0;
}

// The machine's virtual time in seconds, for tests: it stands still while the
// page gets no animation frames.
EMSCRIPTEN_KEEPALIVE double SnowVirtualSeconds() { return host::CurrentWebHost() ? double(pc::Now()) / 1e9 : 0; }

// The text screen as a text shot (25 lines of characters, then attributes), for tests.
EMSCRIPTEN_KEEPALIVE const char* SnowTextScreen() {
  text = host::FormatTextShot(pc::LastFrame());
  return text.c_str();
}

}  // extern "C"
