// What the window does for the person watching, beside showing the show:
// screenshots on F12 (and Print) into the user's pictures folder, the volume
// on F9, Shift+F9 and F10 with a note in the title, a pause (Pause, Ctrl+P)
// of the machine's clock and the sound, rest while the window cannot be
// seen, and a sound device that goes away mid-show. None of it reaches the
// machine.
#pragma once
#include <SDL.h>

#include <string>

#include "host/exports/screenshot.h"
#include "host/run/options.h"
#include "host/sdl/audio_output.h"
#include "host/sdl/window.h"
#include "host/view/volume_control.h"
#include "pc/vga_card.h"

namespace host {

class WindowComforts {
 public:
  // `audio` is none when the show is muted.
  WindowComforts(const Options& options, Window& window, AudioOutput* audio);

  // True when the key is one of these (its release is then the host's too).
  // `shown` is the picture the window shows, if any yet.
  bool HandleKey(const SDL_KeyboardEvent& key, const pc::VgaFrame* shown);
  void HandleWindowEvent();
  void HandleAudioDeviceEvent(const SDL_AudioDeviceEvent& event);
  // The show goes on, if it was paused.
  void EndPause();
  // Until the title's note has been shown long enough.
  void Update();

  // Minimised or hidden: nothing to present, the screensaver may run.
  bool Resting() const { return resting_; }
  // How long the event loop may sleep for these (-1: as long as it likes).
  int WaitLimitMs() const;

 private:
  void ChangeVolume(const SDL_KeyboardEvent& key);
  void TogglePause();
  void ShowTitle();

  Window& window_;
  AudioOutput* audio_;
  ScreenshotSaver shots_;
  VolumeControl volume_;
  Uint64 titleNoteEnds_ = 0;   // performance counter when the title loses its note; 0 none
  bool resting_ = false;
  bool deviceLost_ = false;    // the sound device went away; the next one SDL reports is taken
};

}  // namespace host
