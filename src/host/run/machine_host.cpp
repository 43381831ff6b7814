// The host both front ends share: console, scripted keys, quit signals, exports, the headless run.
#include "host/run/machine_host.h"

#include <cstdio>

#include "host/exports/seconds.h"
#include "host/run/headless_host.h"
#include "host/run/messages.h"
#include "host/run/quit_signals.h"
#include "pc/audio.h"
#include "pc/keyboard.h"
#include "pc/trace.h"
#include "rt/runtime.h"

namespace host {

void WriteToStandardOutput(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

// The machine's sound goes into sound_ and comes out of it, later by the fade's length, to the
// exports first and then to PlaySound.
MachineHost::MachineHost(const Options& options, ConsoleSink console)
    : console_(std::move(console)),
      keys_(options.keys),
      recorder_(ExportsOf(options)),
      sound_([this](const int16_t* interleaved, int frames) {
        recorder_.OnSound(interleaved, frames);
        PlaySound(interleaved, frames);
      }) {
  if (options.trace) trace_ = std::make_unique<TraceWriter>(*options.trace);
  // With --until the end is known from the start, so the fade is over just at the stop time. At
  // 45454 frames a second, --until 2 makes frame 90908 the first silent one.
  if (options.machine.stopAt) sound_.EndAt(SoundFrameAt(*options.machine.stopAt));
}

// The trace is opened first; if that fails, the recorder is not started at all.
bool MachineHost::Start(std::string& error, std::vector<std::string>& notes) {
  if (trace_ && !trace_->Open(error)) return false;
  return recorder_.Start(error, notes);
}

void MachineHost::AttachTrace() {
  if (trace_) pc::SetTraceSink(trace_.get());
}

void MachineHost::FrameReady(const pc::VgaFrame& frame) { recorder_.OnFrame(frame); }

void MachineHost::SoundReady(const int16_t* interleaved, int frames) { sound_.Push(interleaved, frames); }

// The fade is set before the quit is asked for, so that sound the machine still makes on its way
// through the exit chain is already silenced.
void MachineHost::RequestEnd(int code) {
  sound_.EndAt(SoundFrameAt(pc::Now()));
  pc::RequestQuit(code);
}

void MachineHost::ConsoleOutput(std::string_view utf8) {
  // back() below needs at least one character, and empty text changes nothing about the open line.
  if (utf8.empty()) return;
  consoleLineOpen_ = utf8.back() != '\n';
  if (console_) console_(utf8);
}

void MachineHost::EndConsoleLine() {
  // Going through the virtual ConsoleOutput also resets consoleLineOpen_ and lets a derived host
  // clear what it has on the terminal.
  if (consoleLineOpen_) ConsoleOutput("\n");
}

// The message starts on a line of its own. Only the key wait gets advice added, which depends on
// whether there was a key script at all.
void MachineHost::MachineMessage(std::string_view line) {
  EndConsoleLine();
  if (line != pc::kKeyWaitMessage) {
    PrintMessage(line);
  } else if (keys_.Empty()) {
    PrintMessage(std::string(line) + ": add --keys 1 to choose the first menu item");
  } else {
    PrintMessage(std::string(line) + ": add to --keys the keys it waits for (1 chooses the first menu item)");
  }
}

void MachineHost::PollInput() {
  // Take is called at every poll, but only the first signal sets the exit code: signal 2 gives
  // 130, and one that follows it changes nothing.
  if (const int signal = QuitSignals::Take(); signal != 0 && !quitRequested_) {
    quitRequested_ = true;
    RequestEnd(128 + signal);
  }
  const std::vector<uint8_t> due = keys_.TakeDue(pc::Now());
  if (!due.empty()) pc::KeyboardReceive(due);
}

pc::KeySupply MachineHost::KeyWanted() {
  std::vector<uint8_t> typed;
  const pc::KeySupply supply = keys_.Wanted(PersonAtKeyboard(), typed);
  // The codes reach the keyboard before the answer goes back, so on Typed the key is already there
  // for the program to find.
  if (!typed.empty()) pc::KeyboardReceive(typed);
  return supply;
}

void MachineHost::Finish(int code, std::vector<std::string>& errors, std::vector<std::string>& notes) {
  // The sound since the last interrupt point, so that the exports end together.
  pc::RenderSoundToNow();
  // Without this the exports would miss the end of the sound, as sound_ still holds up to a fade's
  // length of it. It must come after the last rendering and before the recorder finishes.
  sound_.Flush();
  // The machine holds a plain pointer to the trace, so it is detached before the file is closed or
  // discarded, and only if it is still this one.
  if (trace_ && pc::CurrentTraceSink() == trace_.get()) pc::SetTraceSink(nullptr);
  // Cut short by a signal, or failed, the run leaves none of its files
  // unfinished under the names asked for; a pipe or device gets the rest of
  // its stream.
  const bool failed = !quitRequested_ && code >= pc::kKeyWaitExitCode;
  const bool abandoned = quitRequested_ || failed;
  const std::string why = quitRequested_ ? "the run was cut short at " + FormatSeconds(pc::Now()) + " s"
                                         : "the run failed at " + FormatSeconds(pc::Now()) + " s (exit code " +
                                               std::to_string(code) + ")";
  std::string error;
  // A trace written in place is closed even when the run is abandoned; any other is then
  // discarded, with a note that names the file and the reason.
  if (trace_ && (!abandoned || trace_->InPlace())) {
    if (!trace_->Close(error)) errors.push_back(error);
  } else if (trace_) {
    trace_->Discard();
    notes.push_back(why + ": " + trace_->File().string() + " is not written");
  }
  if (abandoned) {
    recorder_.Abandon(why, errors);
  } else {
    recorder_.Finish(pc::Now(), pc::CaptureFrame(), errors);
  }
  notes.insert(notes.end(), recorder_.Notes().begin(), recorder_.Notes().end());
}

// The order matters: outputs open before the machine boots, the trace is attached after Boot, and
// Finish runs once the program has returned.
int RunOnMachine(const pc::Config& config, MachineHost& host, const std::function<void()>& program) {
  // From the first output's part on, a signal must find the handlers that
  // take the parts away.
  const QuitSignals signals;
  std::string error;
  std::vector<std::string> startNotes;
  const bool started = host.Start(error, startNotes);
  // The notes are printed even when the start failed, ahead of the error.
  for (const std::string& line : startNotes) PrintNote(line);
  if (!started) {
    PrintMessage(error);
    return 1;
  }
  pc::Boot(config, &host);
  host.AttachTrace();
  int code = rt::RunProgram(program);
  host.EndConsoleLine();
  std::vector<std::string> errors, notes;
  host.Finish(code, errors, notes);
  for (const std::string& line : notes) PrintNote(line);
  for (const std::string& line : errors) PrintMessage(line);
  // An export's failure turns only a 0 into 1; the program's own exit code is kept.
  if (!errors.empty() && code == 0) code = 1;
  return code;
}

int RunHeadless(const Options& options, const std::filesystem::path& drive,
                const std::function<void()>& program, ConsoleSink console) {
  HeadlessHost host(options, std::move(console));
  return RunOnMachine(MakeConfig(options, pc::Pacing::Headless, drive), host, program);
}

}  // namespace host
