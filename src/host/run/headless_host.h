// The headless run's host: the common one, plus what a run with nobody at
// a window needs: limits that end a run nothing else would end, and a
// progress line on the terminal for a long one.
#pragma once
#include <optional>

#include "host/run/headless_limits.h"
#include "host/run/machine_host.h"
#include "host/run/progress_line.h"

namespace host {

class HeadlessHost : public MachineHost {
 public:
  HeadlessHost(const Options& options, ConsoleSink console);

  void PollInput() override;
  void ConsoleOutput(std::string_view utf8) override;
  void MachineMessage(std::string_view line) override;
  void Finish(int code, std::vector<std::string>& errors, std::vector<std::string>& notes) override;

 private:
  HeadlessLimits limits_;
  bool limitReached_ = false;
  uint8_t cardLine_;                  // the sound card's interrupt line
  std::optional<double> total_;       // the run's length in seconds, when --until gives it
  ProgressLine progress_;
};

}  // namespace host
