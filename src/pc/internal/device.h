// What a device or a native service of the virtual PC uses beyond the public
// headers: interrupt points, the idle-spin rule and the devices' start list.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace pc {

// 128-bit products for exact time arithmetic (rates times nanoseconds).
__extension__ typedef __int128 Wide;

// Runs the events that are due, polls the host, honours stopAt and quit
// requests (in the foreground, outside the exit chain), delivers pending
// hardware interrupts when the interrupt flag is set and renders due sound.
// In, Out, Int, Sti, Poll and ReadBiosTickCount all come here.
void InterruptPoint();
// Runs the events that are due, delivering nothing: a device access sees the
// machine as it is at the present time.
void RunDueEvents();

// The idle-spin rule. The foreground (no hardware handler and no software
// interrupt running) observes something: a port read, the result of a
// software interrupt, the tick count. kIdleSpinThreshold identical
// observations in a row, with no write in between, mean the program is
// waiting: time moves on to the next event (headless) or the host idles
// until it (real time).
constexpr int kIdleSpinThreshold = 32;
// `lateEventsCannotEndIt`: the observation is of something that no
// Lateness::MayWait event changes (the retrace bit), so a real-time idle
// need not wake for those.
void ObserveForIdle(uint64_t signature, bool lateEventsCannotEndIt = false);
// What an observation is of: the top byte of its signature, so that
// observations of different kinds never look the same.
enum class ObservationTag : uint8_t {
  PortRead = 1,            // the port and the bits of its value that count
  TickCount = 2,           // the BIOS tick count read
  SoftwareInterrupt = 3,   // a hash of the vector and the registers in and out
  Poll = 4,                // a bare poll: nothing but itself
};
// A signature: the tag, then 56 bits of what was seen.
constexpr uint64_t Observation(ObservationTag tag, uint64_t seen = 0) {
  return uint64_t(tag) << 56 | (seen & ((uint64_t(1) << 56) - 1));
}
// The program changed something (a port write, a block move): not idle.
// A service behind a software interrupt that does work (reads a file, moves
// memory through Ptr) calls it too, so that repeating the same call with the
// same registers is not taken for a wait.
void NoteProgress();
uint64_t ProgressMarks();   // NoteProgress calls so far
// Bits of a port that change too fast to tell a waiting program from a
// working one (the display-enable bit of 3DAh) are left out of the rule.
void SetIdleMask(uint16_t port, uint8_t mask);
// Reads of the port change with time and the device's own events only, so a
// wait on it outlasts Lateness::MayWait events (see ObserveForIdle).
void SetWaitOutlastsLateEvents(uint16_t port);
// The program makes kIdleSpinThreshold identical observations in a row now.
bool IdleSpinning();
// A BIOS key check found no key and the host says none will come: when the
// program does nothing but spin on it for kUnansweredKeyPatience, it ends
// (code kKeyWaitExitCode).
void NoteUnanswerableKeyPoll();

// Boot's resets of the machine's own parts, before any device starts.
void ResetMemory();
// Whether the host listens to the machine's sound (audio.cpp): a sound
// device need not make what no one hears.
bool SoundHeard();
// The page frame's windows (memory.cpp): window w shows the 16 KB of host
// memory at `page`, or the memory's own bytes behind it again when `page` is
// null. OwnFrameWindowBytes is those own bytes, whatever the window shows.
void ShowInFrameWindow(int window, uint8_t* page);
uint8_t* OwnFrameWindowBytes(int window);
void ResetClock(Pacing pacing, Time (*hostClock)() = nullptr);
void ResetPorts();
void ResetCpu();
void ResetInterruptPoints();
void ResetAudio();

// The clock's side of waiting: headless, time jumps to `until`; real time,
// the host idles (or the thread sleeps) until then.
void WaitUntil(Time until);
// The earliest time something can happen: an event, a host poll, stopAt.
Time NextWakeTime(bool onTimeEventsOnly = false);

// The program's foreground runs: no hardware handler, no software interrupt.
bool InForeground();
// Delivers pending hardware interrupts while the interrupt flag is set.
void DeliverPendingInterrupts();
// The interrupt controllers' acknowledge cycle: the vector of the request to
// deliver now (marking it in service), or -1 when none may be delivered.
int AcknowledgeInterrupt();
// Renders the sound when a chunk's worth of frames is due.
void RenderSoundIfDue();

// Each device's start routine, run by Boot in this order after the memory,
// the vector table and the BIOS data area are set up. A device claims its
// ports, sets its vectors, schedules its first events and adds its sound.
void InstallPic();
void InstallPit();
void InstallSpeaker();
void InstallKeyboardController();
void InstallVga();
void InstallDma();
void InstallSoundCard(const Config& config);   // after the DMA controllers it reads from
void InstallBios(const Config& config);
void InstallMultiplex(const Config& config);

}  // namespace pc
