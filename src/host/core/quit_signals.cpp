/*
 * Turns the first SIGINT or SIGTERM into a flag that Take reports once, while a second one ends
 * the process by the default action.
 */
#include "host/core/quit_signals.h"

#include <csignal>

namespace host {
namespace {

volatile std::sig_atomic_t g_arrived = 0;
volatile std::sig_atomic_t g_taken = 0;
struct sigaction g_previousInt, g_previousTerm;

void OnSignal(int number) {
  if (g_arrived != 0) {
    // The signal being handled stays blocked here, so the raised one takes its default action when
    // the handler returns.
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
