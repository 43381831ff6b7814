// The run, one step after the other. Every step happens once; the only loops
// are inside the steps (the beep, the key wait, the fade).
#include "intro/sequence.h"

#include "blaster/output.h"
#include "intro/driver_state.h"
#include "intro/fatal_error.h"
#include "intro/machine_state.h"
#include "intro/setup_menu.h"
#include "intro/text_fade.h"
#include "intro/windows_warning.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "scenes/scene_a.h"
#include "scenes/scene_b.h"
#include "scenes/scene_c.h"
#include "settings/settings.h"
#include "timer/timer.h"
#include "vga/screen.h"

namespace intro {
namespace {

constexpr uint16_t kRequestedRate = 45454;
constexpr DosTime kShowStartTime{0, 1, 0, 0};

// Leaves the screen in the light grey on black the menu expects.
void ShowSetupScreen() {
  rt::TextBackground(0);
  rt::TextColor(7);
  rt::ClrScr();
  RunSetupMenu();
}

// The module, then the line that tells the user what was loaded.
void LoadMusic() {
  if (!player::LoadModule(ModuleFileName)) FatalError(player::LoadError);
  rt::Write(" '");
  rt::Write(player::LoadedModule().Title);
  rt::Write("' loaded ... (was saved with ST");
  rt::Write(rt::FormatFixed(player::LoadedModule().TrackerVersion, 4, 2));
  rt::WriteLn(")");
}

// The card, found as the setup screen chose; without one the show ends here.
void ChooseSoundDevice() {
  if (player::SelectSoundDevice(settings::SetupMethod)) return;
  rt::WriteLn(" SoundBlaster not found sorry ... ");
  EndAfterFailure();
}

// The output's format and the song's end; from the start of playback on, the
// sound interrupt plays the music beside everything else.
void StartMusic() {
  bool stereo = settings::WantStereo != 0;
  bool sixteenBit = settings::Want16Bit != 0;
  player::SetMixRate(settings::RequestedRate, stereo);
  player::SetSongEndRule(0);   // the song ends after the last order entry that names a pattern
  player::LoopSong = true;     // ... and starts again at order position 0
  if (!player::StartPlayback(stereo, sixteenBit, false)) FatalError(player::PlaybackError);
  settings::WantStereo = stereo ? 1 : 0;
  settings::Want16Bit = sixteenBit ? 1 : 0;
}

// The clock, the timer and the keyboard line as they were before the
// scenes: after the last scene, after an ESC between them, and when the
// program is ended during them (Ctrl+C, the window closed, --until).
bool scenesHoldMachine = false;   // the scenes' clock and keyboard mask are in force
rt::ExitProcedure savedExitProc = nullptr;

void PutBackTimerAndKeyboard() {
  timer::RemoveTimer();   // still installed when ESC cut the scenes short
  UnmaskKeyboardIrq();
}

// Runs before the player's exit procedure, as the scenes' own end comes
// before the sound stops.
void ScenesExit() {
  rt::ExitProc = savedExitProc;
  if (!scenesHoldMachine) return;
  scenesHoldMachine = false;
  PutBackTimerAndKeyboard();
  SetDosTime(SavedTime);
}

// From 00:01:00 the sped-up BIOS clock stays far below its midnight roll-over
// for the whole show. Keys pressed during the scenes stay in the keyboard
// controller, where the ESC test between the scenes looks for them.
void PrepareForScenes() {
  SavedTime = GetDosTime();
  savedExitProc = rt::ExitProc;
  rt::ExitProc = ScenesExit;
  scenesHoldMachine = true;
  SetDosTime(kShowStartTime);
  MaskKeyboardIrq();
}

// Between two scenes the controller's port shows the oldest key pressed
// during the scene before: ESC there skips the scenes after it.
void RunScenes() {
  scenes::RunSceneA();
  if (EscapeWasPressed()) return;
  scenes::RunSceneB();
  if (EscapeWasPressed()) return;
  scenes::RunSceneC();
}

// The same steps after the last scene and after an ESC between scenes.
void RestoreMachine() {
  PutBackTimerAndKeyboard();
  vga::SetVideoMode(vga::kTextMode);   // default palette, cleared screen, cursor shown
  // The clock resumes from the moment the scenes began.
  SetDosTime(SavedTime);
  scenesHoldMachine = false;
  blaster::StopDsp();
  player::FreeModule();
  player::FreeOutputBuffers();   // and the sound interrupt with them
}

}  // namespace

void RunSequence() {
  HideCursor();
  rt::ClrScr();
  WarnIfUnderWindows();

  settings::RequestedRate = kRequestedRate;
  settings::WantStereo = 1;
  settings::Want16Bit = 0;
  ShowSetupScreen();
  LoadMusic();
  if (!player::AllocateOutputBuffers()) FatalError(player::PlaybackError);
  ChooseSoundDevice();
  StartMusic();

  FadeOutTextScreen();
  PrepareForScenes();
  RunScenes();
  RestoreMachine();

  rt::WriteLn(kCreditLine);
}

}  // namespace intro
