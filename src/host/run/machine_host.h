// What both front ends do for the machine: console text to the terminal,
// scripted keys, quitting on a signal, and the exports.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/exports/recorder.h"
#include "host/exports/trace_writer.h"
#include "host/run/fading_end.h"
#include "host/run/key_script.h"
#include "host/run/options.h"
#include "pc/machine.h"

namespace host {

using ConsoleSink = std::function<void(std::string_view utf8)>;
// Standard output, flushed, so the terminal keeps up with the program.
void WriteToStandardOutput(std::string_view utf8);

class MachineHost : public pc::Host {
 public:
  MachineHost(const Options& options, ConsoleSink console);

  // Opens the exports and the trace; false with `error` when one cannot be written.
  bool Start(std::string& error, std::vector<std::string>& notes);
  // After Boot, which starts a machine untraced: the trace, when asked for, begins.
  void AttachTrace();
  // After RunProgram, which ended with `code`: finishes the exports. A run
  // cut short by a signal or ended with code 2 or above (a key wait no key
  // answers, a crash, a wait nothing ends) writes none of them but the shots
  // already taken. `errors` gets a line for each output that failed, `notes`
  // what else the user should know.
  virtual void Finish(int code, std::vector<std::string>& errors, std::vector<std::string>& notes);

  void FrameReady(const pc::VgaFrame& frame) override;
  // To the exports and PlaySound, through the fading end.
  void SoundReady(const int16_t* interleaved, int frames) final;
  // A run that no one watches wants only what its exports still need.
  bool WantsPictures() const override { return Watched() || recorder_.WantsPictures(pc::Now()); }
  bool WantsSound() const override { return Watched() || recorder_.WantsSound(); }
  void ConsoleOutput(std::string_view utf8) override;
  void PollInput() override;
  pc::KeySupply KeyWanted() override;
  void MachineMessage(std::string_view line) override;

  // Ends the console's last line when the program left it open, so that what
  // follows on the terminal (the shell's prompt) starts on a line of its own.
  void EndConsoleLine();
  bool ConsoleLineOpen() const { return consoleLineOpen_; }

 protected:
  // The window's answer differs: a person may still type.
  virtual bool PersonAtKeyboard() const { return false; }
  // The window and the page show every picture and play the sound.
  virtual bool Watched() const { return false; }
  // The sound for a sound device (the window's, the page's): what the
  // exports get, as they get it.
  virtual void PlaySound(const int16_t* /*interleaved*/, int /*frames*/) {}
  // Ends the program through its exit chain with `code` (the window closed,
  // a signal): the sound fades out up to this moment.
  void RequestEnd(int code);

 private:
  ConsoleSink console_;
  KeyScriptPlayer keys_;
  Recorder recorder_;
  FadingEnd sound_;   // the machine's sound, faded out at an end the host decides (this one, or --until)
  std::unique_ptr<TraceWriter> trace_;   // the --trace file, or none
  bool quitRequested_ = false;
  bool consoleLineOpen_ = false;   // the console's last text did not end its line
};

// Boots the machine with `config`, runs `program` on it with `host`, and
// finishes the exports: the exit code, or 1 when the program ended well but
// an export failed. Problems go to standard error, one line each.
int RunOnMachine(const pc::Config& config, MachineHost& host, const std::function<void()>& program);

// The headless run: virtual time as fast as the machine goes, no window, no
// sound device; the same options give the same output.
int RunHeadless(const Options& options, const std::filesystem::path& drive,
                const std::function<void()>& program, ConsoleSink console = WriteToStandardOutput);

}  // namespace host
