// Interrupt points: where events run, the host is polled, the program may be
// ended, hardware interrupts are delivered and a waiting program is noticed.
#include <algorithm>
#include <atomic>
#include <climits>

#include "pc/cpu.h"
#include "pc/internal/device.h"
#include "pc/machine.h"

namespace pc {
namespace {

constexpr int kNoQuit = INT_MIN;
std::atomic<int> quitCode{kNoQuit};      // RequestQuit's code until honoured; lock-free, signal-safe
static_assert(std::atomic<int>::is_always_lock_free);

Time nextHostPoll = 0;                   // virtual time of the next Host::PollInput
bool stopAtHonoured = false;             // Config::stopAt has ended the program once
bool inExitChain = false;                // RunProgram runs the exit procedures
uint64_t lastObservation = 0;            // the foreground's latest observation
int sameObservations = 0;                // how many times in a row it was made, no write between
Time sameSince = 0;                      // virtual time of the first of those observations
bool keyPollUnanswerable = false;        // the last key check found none and none will come
uint64_t progressMarks = 0;              // NoteProgress calls since Boot

void PollHost() {
  Host* host = CurrentHost();
  if (host == nullptr || Now() < nextHostPoll) return;
  const Time interval = std::max<Time>(host->PollInterval(), 1);
  nextHostPoll = (Now() / interval + 1) * interval;
  host->PollInput();
}

// A quit request or stopAt ends the program from its foreground only, so that
// no interrupt handler is left half done with its line in service.
void HonourEndRequests() {
  if (inExitChain || HardwareInterruptDepth() > 0) return;
  if (quitCode.load(std::memory_order_relaxed) != kNoQuit) {
    int code = quitCode.exchange(kNoQuit);
    if (code != kNoQuit) throw ProgramEnd{code};
  }
  const auto& stopAt = CurrentConfig().stopAt;
  if (stopAt && !stopAtHonoured && Now() >= *stopAt) {
    stopAtHonoured = true;
    throw ProgramEnd{0};
  }
}

}  // namespace

void ResetInterruptPoints() {
  quitCode = kNoQuit;
  nextHostPoll = 0;
  stopAtHonoured = false;
  inExitChain = false;
  lastObservation = 0;
  sameObservations = 0;
  sameSince = 0;
  keyPollUnanswerable = false;
  progressMarks = 0;
}

void InterruptPoint() {
  RunDueEvents();
  PollHost();
  HonourEndRequests();
  DeliverPendingInterrupts();
  RenderSoundIfDue();
}

// A loop that only polls (waiting for the music to reach a position, say)
// observes nothing else, so each poll counts as the same observation.
void Poll() {
  InterruptPoint();
  if (InForeground()) ObserveForIdle(Observation(ObservationTag::Poll));
}

namespace {

// In real time a host whose sleep ends on input is polled at the next event,
// not woken every millisecond for it; with no event left it is polled still.
bool WakeForHostPoll(const Host* host, Time nextEvent) {
  if (host == nullptr || nextHostPoll >= nextEvent) return false;
  return nextEvent == INT64_MAX || CurrentPacing() != Pacing::RealTime || !host->IdleEndsOnInput();
}

}  // namespace

Time NextWakeTime(bool onTimeEventsOnly) {
  Time wake = onTimeEventsOnly && CurrentPacing() == Pacing::RealTime ? NextOnTimeEventTime() : NextEventTime();
  if (WakeForHostPoll(CurrentHost(), wake)) wake = nextHostPoll;
  const auto& stopAt = CurrentConfig().stopAt;
  if (stopAt && !stopAtHonoured && !inExitChain && *stopAt < wake) wake = *stopAt;
  return wake;
}

void NoteProgress() {
  sameObservations = 0;
  ++progressMarks;
}

uint64_t ProgressMarks() { return progressMarks; }

void NoteUnanswerableKeyPoll() { keyPollUnanswerable = true; }

bool IdleSpinning() { return sameObservations >= kIdleSpinThreshold; }

void ObserveForIdle(uint64_t signature, bool lateEventsCannotEndIt) {
  bool keyNever = keyPollUnanswerable;
  keyPollUnanswerable = false;
  if (sameObservations > 0 && signature == lastObservation) {
    ++sameObservations;
  } else {
    lastObservation = signature;
    sameObservations = 1;
    sameSince = Now();
  }
  if (!IdleSpinning()) return;
  if (keyNever && Now() - sameSince >= kUnansweredKeyPatience) {
    EndProgram(kKeyWaitExitCode, kKeyWaitMessage);
  }
  Time wake = NextWakeTime(lateEventsCannotEndIt);
  if (wake == INT64_MAX) {
    EndProgram(kHangExitCode, "the program waits in a loop and nothing is left that could end it");
  }
  WaitUntil(wake);
  InterruptPoint();
}

void RequestQuit(int code) { quitCode.store(code == kNoQuit ? 0 : code); }

void SetInExitChain(bool on) { inExitChain = on; }
bool InExitChain() { return inExitChain; }

}  // namespace pc
