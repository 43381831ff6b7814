// The window's comforts: screenshots, volume, rest while hidden, sound device changes.
#include "host/sdl/window_comforts.h"

#include "host/run/messages.h"

#include "host/exports/pictures_folder.h"
#include "host/sdl/pause_clock.h"

namespace host {
namespace {

// Turns key, window and sound device events into screenshots, volume, pausing and screensaver
// changes. A volume change puts a note in the title and sets the time it ends; the note goes away
// only when Update runs after that time, so the event loop can bound its sleep by WaitLimitMs.
// Pausing stops the host clock and the sound device together.
constexpr Uint64 kTitleNoteMs = 2000;

void Say(const std::string& line) { PrintMessage(line); }

}  // namespace

WindowComforts::WindowComforts(const Options& options, Window& window, AudioOutput* audio)
    : window_(window), audio_(audio), shots_(options.aspect, PicturesFolder(), Say) {}

// True means the key is used up here. Releases and repeats of these keys return true as well,
// though they do nothing, so a caller that passes on only refused keys never sees half a
// keystroke.
bool WindowComforts::HandleKey(const SDL_KeyboardEvent& key, const pc::VgaFrame* shown) {
  switch (key.keysym.scancode) {
    case SDL_SCANCODE_F12:
    case SDL_SCANCODE_PRINTSCREEN:
      if (key.type == SDL_KEYDOWN && !key.repeat) {
        if (shown) {
          shots_.Take(*shown);
        } else {
          Say("no picture to take yet");
        }
      }
      return true;
    case SDL_SCANCODE_PAUSE:
      if (key.type == SDL_KEYDOWN && !key.repeat) TogglePause();
      return true;
    case SDL_SCANCODE_P:
      // P without Ctrl is refused, which leaves it to the caller.
      if (!(key.keysym.mod & KMOD_CTRL)) return false;
      if (key.type == SDL_KEYDOWN && !key.repeat) TogglePause();
      return true;
    case SDL_SCANCODE_F9:
    case SDL_SCANCODE_F10:
      // Repeats count here, so holding the key keeps changing the volume.
      if (key.type == SDL_KEYDOWN) ChangeVolume(key);
      return true;
    default:
      return false;
  }
}

void WindowComforts::ChangeVolume(const SDL_KeyboardEvent& key) {
  if (key.keysym.scancode == SDL_SCANCODE_F10) {
    volume_.Raise();
  } else if (key.keysym.mod & KMOD_SHIFT) {
    // A held Shift+F9 would otherwise flip the mute on and off with each repeat.
    if (key.repeat) return;
    volume_.ToggleMute();
  } else {
    volume_.Lower();
  }
  if (audio_) audio_->SetGain(volume_.Gain());
  window_.SetTitle(std::string(kWindowTitle) + " (" + volume_.Describe() + ")");
  // In performance counter ticks: at 1,000,000 ticks a second, 2000 ms come to 2,000,000 ticks.
  // Another change of volume starts the time afresh.
  titleNoteEnds_ = SDL_GetPerformanceCounter() + SDL_GetPerformanceFrequency() * kTitleNoteMs / 1000;
}

void WindowComforts::EndPause() {
  if (ClockPaused()) TogglePause();
}

void WindowComforts::TogglePause() {
  const bool paused = !ClockPaused();
  SetClockPaused(paused);
  if (audio_) audio_->SetPaused(paused);
  ShowTitle();
}

// The title says "paused" for as long as the show is; a volume note goes first, for its two seconds.
void WindowComforts::ShowTitle() {
  window_.SetTitle(ClockPaused() ? std::string(kWindowTitle) + " (paused)" : std::string(kWindowTitle));
}

void WindowComforts::Update() {
  if (titleNoteEnds_ != 0 && SDL_GetPerformanceCounter() >= titleNoteEnds_) {
    ShowTitle();
    titleNoteEnds_ = 0;
  }
}

// Milliseconds until the title note is due to go, or -1 when there is none.
int WindowComforts::WaitLimitMs() const {
  if (titleNoteEnds_ == 0) return -1;
  const Uint64 now = SDL_GetPerformanceCounter();
  // The division rounds down, so one is added: with 0.4 ms left this gives 1, not 0, and the sleep
  // doesn't end just short of the deadline.
  return now >= titleNoteEnds_ ? 0 : int((titleNoteEnds_ - now) * 1000 / SDL_GetPerformanceFrequency()) + 1;
}

void WindowComforts::HandleWindowEvent() {
  const bool resting = window_.IsHidden();
  // Only a change between hidden and visible goes further; other window events leave the
  // screensaver as it is.
  if (resting == resting_) return;
  resting_ = resting;
  // Nobody watches a hidden show: the screensaver may come, and goes again with the show.
  if (resting_) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
}

void WindowComforts::HandleAudioDeviceEvent(const SDL_AudioDeviceEvent& event) {
  if (!audio_ || event.iscapture) return;
  if (event.type == SDL_AUDIODEVICEREMOVED && audio_->IsOpen() && event.which == audio_->Device()) {
    audio_->Close();
    deviceLost_ = true;
    // Only a device lost earlier makes a new one interesting: plugging in a second device doesn't
    // move sound that is playing. If opening fails, deviceLost_ stays set and the next device
    // added is tried.
    Say("the sound device went away: the show goes on silently until another one comes");
  } else if (event.type == SDL_AUDIODEVICEADDED && deviceLost_) {
    std::string error;
    if (audio_->Open(std::nullopt, error)) {
      audio_->SetGain(volume_.Gain());
      deviceLost_ = false;
      Say("the sound goes on through the default device");
    }
  }
}

}  // namespace host
