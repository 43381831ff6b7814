// Ctrl+C and SIGTERM noted for the machine to end through its exit chain; a second one ends at once.
#include "host/run/quit_signals.h"

#include <csignal>

#include "host/exports/part_file.h"

namespace host {
namespace {

volatile std::sig_atomic_t g_arrived = 0;
volatile std::sig_atomic_t g_taken = 0;
struct sigaction g_previousInt, g_previousTerm;

void OnSignal(int number) {
  if (g_arrived != 0) {
    // No exit chain runs now, so nothing would finish the outputs: their
    // parts go, rather than stay beside the names asked for.
    RemovePartsNow();
    std::signal(number, SIG_DFL);
    std::raise(number);
    return;
  }
  g_arrived = number;
}

}  // namespace

QuitSignals::QuitSignals() {
  g_arrived = 0;
  g_taken = 0;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  // A write to a slow terminal or pipe goes on after the handler, rather
  // than fail as if the output could not be written.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &g_previousInt);
  sigaction(SIGTERM, &action, &g_previousTerm);
}

QuitSignals::~QuitSignals() {
  sigaction(SIGINT, &g_previousInt, nullptr);
  sigaction(SIGTERM, &g_previousTerm, nullptr);
}

int QuitSignals::Take() {
  if (g_arrived == 0 || g_taken != 0) return 0;
  g_taken = 1;
  return g_arrived;
}

}  // namespace host
