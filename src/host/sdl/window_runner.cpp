// The show in a window with sound: SDL on the main thread, the machine on its own.
#include "host/sdl/window_runner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "host/run/machine_host.h"
#include "host/run/messages.h"
#include "host/sdl/audio_devices.h"
#include "host/sdl/audio_output.h"
#include "host/sdl/display_lost.h"
#include "host/sdl/handover.h"
#include "host/sdl/pause_clock.h"
#include "host/sdl/this_thread.h"
#include "host/sdl/window.h"
#include "host/sdl/window_comforts.h"
#include "host/view/scan_codes.h"
#include "pc/clock.h"
#include "pc/keyboard.h"

namespace host {
namespace {

// SDL's scan codes are USB HID usages, which the mapping is keyed by.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_1 == 30 && SDL_SCANCODE_ESCAPE == 41 &&
              SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_KP_1 == 89 && SDL_SCANCODE_LCTRL == 224);

// The window's loop sleeps in its wait for events until one comes.
void WakeWindow() {
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

// The machine's side of the window: the common host, plus frames to the
// window, sound to the device, keys from the window, and sleeping while the
// program has nothing to do.
class WindowHost : public MachineHost {
 public:
  WindowHost(const Options& options, Handover& handover, AudioOutput* audio)
      : MachineHost(options, WriteToStandardOutput), handover_(handover), audio_(audio) {}

  void FrameReady(const pc::VgaFrame& frame) override {
    MachineHost::FrameReady(frame);
    if (handover_.PublishFrame(frame)) WakeWindow();
  }
  void PollInput() override {
    MachineHost::PollInput();
    const std::vector<uint8_t> keys = handover_.TakeKeys();
    if (!keys.empty()) pc::KeyboardReceive(keys);
    if (handover_.TakeQuit()) RequestEnd(0);
  }
  // The program waits until `until`: a device's event or the end of a delay,
  // never just the input poll, since keys and quitting end the sleep at once.
  // The thread sleeps to that deadline: its timer slack is fine, and a
  // wake-up that comes a little late still sees the retrace it waited for
  // (the VGA shows the next read a retrace no read has seen), so there is
  // nothing to spin for.
  void Idle(pc::Time until) override {
    handover_.WaitForInput(std::chrono::steady_clock::now() + std::chrono::nanoseconds(until - pc::Now()));
  }
  bool IdleEndsOnInput() const override { return true; }

 protected:
  bool PersonAtKeyboard() const override { return true; }
  bool Watched() const override { return true; }
  void PlaySound(const int16_t* interleaved, int frames) override {
    if (audio_) audio_->Push(interleaved, frames);
  }

 private:
  Handover& handover_;
  AudioOutput* audio_;
};

// Keys of the host's own (fullscreen) are not the machine's.
bool IsFullscreenToggle(const SDL_KeyboardEvent& key) {
  return key.keysym.scancode == SDL_SCANCODE_F11 ||
         ((key.keysym.scancode == SDL_SCANCODE_RETURN || key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
          (key.keysym.mod & KMOD_ALT));
}

// Ctrl+Q: out at once, where the program itself honours ESC only between the scenes.
bool IsQuitKey(const SDL_KeyboardEvent& key) {
  return key.keysym.scancode == SDL_SCANCODE_Q && (key.keysym.mod & KMOD_CTRL);
}

// While nothing of the window can be seen, or nothing new is there to show,
// the loop wakes this seldom (events end its sleep at once).
constexpr int kRestingWaitMs = 250;

class EventLoop {
 public:
  EventLoop(Window& window, Handover& handover, WindowComforts& comforts)
      : window_(window), handover_(handover), comforts_(comforts) {}

  void Run() {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 refresh = frequency / Uint64(std::max(window_.RefreshRate(), 1));
    Uint64 nextPresent = SDL_GetPerformanceCounter();
    while (!handover_.IsMachineDone()) {
      // With nothing new to show the loop sleeps until an event comes (a new
      // picture's among them), not every refresh.
      const bool due = !comforts_.Resting() && (redraw_ || handover_.HasNewFrame());
      const Uint64 now = SDL_GetPerformanceCounter();
      // Rounded up: a wait of 0 ms returns at once, and the thread would spin
      // through the last millisecond before each refresh.
      int waitMs = !due               ? kRestingWaitMs
                   : now >= nextPresent ? 0
                                        : int(((nextPresent - now) * 1000 + frequency - 1) / frequency);
      if (const int limit = comforts_.WaitLimitMs(); limit >= 0) waitMs = std::min(waitMs, limit);
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, waitMs)) {
        Handle(event);
        while (SDL_PollEvent(&event)) Handle(event);
      }
      comforts_.Update();
      // Hidden, the window presents nothing; the machine plays on.
      if (comforts_.Resting() || SDL_GetPerformanceCounter() < nextPresent) continue;
      // A host refresh shows the newest picture the VGA finished, if new.
      if (handover_.CopyNewFrame(*shown_)) {
        window_.Show(*shown_);
        shownAny_ = true;
      } else if (redraw_) {
        window_.Redraw();
      } else {
        continue;
      }
      redraw_ = false;
      nextPresent = std::max(nextPresent + refresh, SDL_GetPerformanceCounter() + refresh / 2);
    }
  }

 private:
  // The program's exit chain takes virtual time (the sound's fade, the
  // card's stop): a paused clock goes on first.
  void Quit() {
    comforts_.EndPause();
    handover_.RequestQuit();
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        Quit();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
        comforts_.HandleWindowEvent();
        redraw_ = true;
        break;
      case SDL_AUDIODEVICEADDED:
      case SDL_AUDIODEVICEREMOVED:
        comforts_.HandleAudioDeviceEvent(event.adevice);
        break;
      case SDL_KEYDOWN:
        if (IsQuitKey(event.key)) {
          // As closing the window: the program ends through its exit chain.
          Quit();
          swallowed_.insert(event.key.keysym.scancode);
        } else if (IsFullscreenToggle(event.key)) {
          if (!event.key.repeat) window_.ToggleFullscreen();
          swallowed_.insert(event.key.keysym.scancode);
        } else if (comforts_.HandleKey(event.key, shownAny_ ? shown_.get() : nullptr)) {
          swallowed_.insert(event.key.keysym.scancode);
        } else if (const auto key = KeyByUsage(event.key.keysym.scancode)) {
          // A held key repeats its press code, as the keyboard's typematic does.
          held_.insert(event.key.keysym.scancode);
          handover_.SendKeys(PressCodes(*key));
        }
        break;
      case SDL_KEYUP:
        if (swallowed_.erase(event.key.keysym.scancode) == 0) {
          if (const auto key = KeyByUsage(event.key.keysym.scancode)) {
            held_.erase(event.key.keysym.scancode);
            handover_.SendKeys(ReleaseCodes(*key));
          }
        }
        break;
      default:
        break;
    }
  }

  // Keys held when the window loses the keyboard would never see their release.
  void ReleaseAll() {
    for (const int scancode : held_) {
      if (const auto key = KeyByUsage(scancode)) handover_.SendKeys(ReleaseCodes(*key));
    }
    held_.clear();
  }

  Window& window_;
  Handover& handover_;
  WindowComforts& comforts_;
  std::unique_ptr<pc::VgaFrame> shown_ = std::make_unique<pc::VgaFrame>();   // the frame the window shows
  bool shownAny_ = false;     // shown_ holds a frame
  std::set<int> held_;        // keys down, by scan code
  std::set<int> swallowed_;   // keys whose press the host kept for itself
  bool redraw_ = false;
};

// A video driver that shows something. SDL falls back to drivers that draw
// nowhere when there is no display; those only count when asked for by name
// (SDL_VIDEODRIVER).
bool StartVideo(std::string& error) {
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error = SDL_GetError();
    return false;
  }
  error = "no video driver found one";
  const bool waylandPossible = SDL_getenv("XDG_RUNTIME_DIR") != nullptr;   // else it only complains
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !waylandPossible) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error = SDL_GetError();
  }
  return false;
}

}  // namespace

int RunInWindow(const Options& options, const std::filesystem::path& drive,
                const std::function<void()>& program) {
  // Ctrl+C and SIGTERM end the program through its exit chain, not SDL's way.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Pixels, not scaled-up points, on high-density displays of every system.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  if (options.audioDevice && !options.mute) {
    if (const std::optional<std::string> refused = RefuseUnknownAudioDevice(*options.audioDevice)) {
      PrintMessage(*refused);
      return 2;
    }
  }
  std::string error;
  if (!StartVideo(error)) {
    PrintMessage("no display to open a window on (" + error + "); run with --headless to play without one");
    SDL_Quit();
    return 2;
  }
  EndAtOnceWhenTheDisplayIsLost();
  int code = 0;
  {
    Window window;
    if (!window.Open(options, error)) {
      PrintMessage("cannot open a window (" + error + "); run with --headless to play without one");
      SDL_Quit();
      return 2;
    }
    AudioOutput audio;
    if (!options.mute && !audio.Open(options.audioDevice, error)) {
      PrintMessage("no sound device (" + error + "): playing without sound");
    }
    Handover handover;
    // A device may come later (one that went away, then another), so the
    // sound goes to the output unless muted.
    WindowHost machineHost(options, handover, options.mute ? nullptr : &audio);
    uint64_t ranDry = 0;   // while the show ran: the device drains the buffer once it has ended
    std::thread machine([&] {
      NameThisThread("machine");
      UseFineTimerSlack();
      pc::Config config = MakeConfig(options, pc::Pacing::RealTime, drive);
      config.hostClock = PausableHostClock;   // stands still while the show is paused
      code = RunOnMachine(config, machineHost, program);
      ranDry = audio.Underruns();
      handover.MachineDone();
      WakeWindow();
    });
    {
      WindowComforts comforts(options, window, options.mute ? nullptr : &audio);
      EventLoop(window, handover, comforts).Run();
    }
    machine.join();
    if (ranDry > 0) {
      PrintMessage("the sound ran dry " + std::to_string(ranDry) + " times");
    }
  }
  SDL_Quit();
  return code;
}

}  // namespace host
