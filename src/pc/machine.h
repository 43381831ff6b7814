// The virtual PC as a whole: configuration, boot, running the program, and
// the seam to the host front end.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pc/clock.h"
#include "pc/sound_card.h"
#include "pc/vga_card.h"

namespace pc {

struct Config {
  Pacing pacing = Pacing::Headless;
  std::filesystem::path drive = ".";   // the emulated drive: a host directory
  bool pretendDpmi = false;            // int 2Fh answers as a DPMI host would
  // The sound card and the BLASTER environment variable; unset means the
  // text that describes the card, empty means no variable.
  SoundCardConfig soundCard;
  std::optional<std::string> blaster;
  // Local time of day at boot, in seconds since midnight; unset means the
  // host's local time (real time) or 20:00:00 (headless, so runs repeat).
  std::optional<int> timeOfDay;
  // Expanded memory.
  bool ems = true;
  int emsPages = 256;                  // 16 KB pages in the manager's pool (4 MB)
  uint8_t emsVersion = 0x40;           // BCD, 40h = 4.0, 32h = 3.2
  // End the program through its exit chain at this virtual time (headless --until).
  std::optional<Time> stopAt;
  // Real-time pacing: the host's monotonic clock in nanoseconds; unset, the
  // steady clock. A test that sets it moves it itself (from Host::Idle), so
  // that what it checks cannot depend on how its thread is scheduled; the
  // window gives one that stands still while the show is paused.
  Time (*hostClock)() = nullptr;
};

// What a key wait may expect from the host.
enum class KeySupply {
  Typed,   // the host has just typed a key
  Later,   // a key may come later (a person at the keyboard, a timed script key)
  Never,   // no key will ever come: a wait for one would hang
};

// The host front end: the SDL window or the headless runner. All calls come
// from the thread that runs the program, at interrupt points.
class Host {
 public:
  virtual ~Host() = default;
  // At the start of every vertical retrace, while the host wants pictures.
  virtual void FrameReady(const VgaFrame& /*frame*/) {}
  // The machine's sound, interleaved stereo at kAudioRate, in order, without
  // gaps, while the host wants it.
  virtual void SoundReady(const int16_t* /*interleaved*/, int /*frames*/) {}
  // What the host reads, asked as the machine goes: a host that wants no
  // pictures (at this refresh) or no sound (from now on) spares the machine
  // the work of making them. The program sees no difference: the retrace,
  // the card's timing, interrupts and DMA, and LastFrame's number and time
  // stay as they are; LastFrame's picture is the last one taken.
  virtual bool WantsPictures() const { return true; }
  virtual bool WantsSound() const { return true; }
  // Console text, already UTF-8, for the terminal.
  virtual void ConsoleOutput(std::string_view /*utf8*/) {}
  // Often (at least every PollInterval of virtual time while the program
  // runs): the host may type scan codes (KeyboardReceive) or ask to quit.
  virtual void PollInput() {}
  // A host that types no keys may be polled less often: an idle program
  // then wakes for the polls less often, and sees nothing else change.
  virtual Time PollInterval() const { return kMillisecond; }
  // The program looks for a key and the BIOS buffer is empty.
  virtual KeySupply KeyWanted() { return KeySupply::Later; }
  // Real-time pacing only: the program has nothing to do before virtual time
  // `until`; sleep (handling window events) until then or until input arrives.
  virtual void Idle(Time /*until*/) {}
  // Real-time pacing only: true when Idle ends as soon as input arrives, so
  // that a wait need not wake every millisecond for PollInput; it is polled
  // at the next event instead.
  virtual bool IdleEndsOnInput() const { return false; }
  // A line from the machine itself for the user, without its line end, such
  // as why it ended the program (EndProgram). By default it goes to standard error
  // as it stands; a front end puts its program's name before it.
  virtual void MachineMessage(std::string_view line);
};

// Builds a fresh machine: memory, vector table, BIOS data, devices, DOS, the
// run-time. Everything of the previous machine is gone, the program's units
// included (each unit's start routine resets its own state).
void Boot(const Config& config, Host* host = nullptr);
const Config& CurrentConfig();
Host* CurrentHost();

// Thrown to end the program; caught by the run-time's RunProgram. Code that
// is not the virtual PC's or the run-time's never catches it.
struct ProgramEnd {
  int code;
};

// Ends the program with `code` through its exit chain at the next interrupt
// point. Safe from a signal handler or another thread.
void RequestQuit(int code);
// A line for the user through the host's MachineMessage (standard error when
// there is no host).
void TellUser(std::string_view line);
// Ends the program at once, telling the host why (a headless key wait that
// can never be answered: code 2).
[[noreturn]] void EndProgram(int code, std::string_view message);

// The program's run-time plugs into the machine through two hooks, so the
// machine never calls up into it. Every Boot runs each reset hook after DOS is
// up (each piece of the run-time with state of its own adds one, once, before
// main); Boot drops the terminate hook first, and DOS function 4Ch ends the
// program through the one installed since (without one, at once, with the code).
using BootResetHook = void (*)();
bool AddBootReset(BootResetHook hook);   // returns true, for a static registration
using TerminateHook = void (*)(int code);
void SetTerminateHook(TerminateHook hook);
[[noreturn]] void Terminate(int code);

// Exit codes of the ends the virtual PC itself decides.
constexpr int kKeyWaitExitCode = 2;    // a key wait that no key will ever answer
constexpr int kCrashExitCode = 3;      // an emulated crash: a jump to no handler, memory beyond 1 MB
constexpr int kHangExitCode = 4;       // a wait for something that can never happen (no event left)

// A key check that no key will answer ends the program (kKeyWaitExitCode)
// only when the program has done nothing but repeat it for this long of
// virtual time: one that checks between pieces of work, even pieces that
// leave no trace in the machine, is not waiting.
constexpr Time kUnansweredKeyPatience = kSecond;
// What EndProgram says for kKeyWaitExitCode; a front end may add its remedy.
constexpr std::string_view kKeyWaitMessage = "the program waits for a key and the key script has none left";

// The run-time's RunProgram sets this while the exit procedures run: stopAt and RequestQuit
// are then not honoured, so that the chain always runs to its end. (A quit
// requested meanwhile is dropped: the program is ending anyway.)
void SetInExitChain(bool on);
bool InExitChain();

}  // namespace pc
