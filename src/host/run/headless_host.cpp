// The headless host: the run's limits and its progress line.
#include "host/run/headless_host.h"

#include "host/run/messages.h"
#include "pc/pic.h"
#include "pc/vga_card.h"

namespace host {
namespace {

// The mode in which PollInput tells the limits that the scenes are running.
constexpr uint8_t kGraphicsMode = 0x13;   // the scenes' mode

double Seconds(pc::Time time) { return double(time) / double(pc::kSecond); }

}  // namespace

// The limits learn only whether --until was given; its value goes to total_, for the progress
// line.
HeadlessHost::HeadlessHost(const Options& options, ConsoleSink console)
    : MachineHost(options, std::move(console)), limits_(options.machine.stopAt.has_value()),
      cardLine_(options.machine.soundCard.irq), progress_(ProgramName(), !options.quiet) {
  if (options.machine.stopAt) total_ = Seconds(*options.machine.stopAt);
}

void HeadlessHost::PollInput() {
  MachineHost::PollInput();
  const pc::Time now = pc::Now();
  // limitReached_ stays set, so the message and the quit request come once, however often the
  // machine still polls while the program winds down.
  if (!limitReached_) {
    if (const auto why = limits_.Check(now, pc::VideoMode() == kGraphicsMode, pc::LastDelivery(cardLine_))) {
      limitReached_ = true;
      MachineMessage(*why);
      pc::RequestQuit(pc::kHangExitCode);
    }
  }
  // Over the console's open line it would hide what the program wrote.
  if (!ConsoleLineOpen()) progress_.Update(Seconds(now), total_);
}

// The progress line is taken away before the text is written, so that the two do not mix on one
// terminal line; MachineMessage and Finish do the same.
void HeadlessHost::ConsoleOutput(std::string_view utf8) {
  progress_.Clear();
  MachineHost::ConsoleOutput(utf8);
}

void HeadlessHost::MachineMessage(std::string_view line) {
  progress_.Clear();
  MachineHost::MachineMessage(line);
}

void HeadlessHost::Finish(int code, std::vector<std::string>& errors, std::vector<std::string>& notes) {
  progress_.Clear();
  MachineHost::Finish(code, errors, notes);
}

}  // namespace host
