// The intro program: plays the show in a window with sound, or headless.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/run/beside_program.h"
#include "host/run/machine_host.h"
#include "host/run/messages.h"
#include "host/run/options.h"
#include "host/run/output_check.h"
#include "host/run/quit_signals.h"
#include "intro/intro.h"
#if INTRO_WITH_WINDOW
#include "host/sdl/audio_devices.h"
#include "host/sdl/window_runner.h"
#endif

int main(int argc, char** argv) {
  // A terminal or pipe that goes away must not end the show before its exit
  // chain has run; the console text is then just not seen.
  host::IgnoreBrokenPipes();
  host::SetProgramName(argc > 0 ? argv[0] : nullptr);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const host::ParsedCommandLine parsed = host::ParseCommandLine(args);
  if (parsed.exitCode) return host::EndAtOnce(parsed);
  const host::Options& options = parsed.options;
  if (options.listAudioDevices) {
#if INTRO_WITH_WINDOW
    return host::ListAudioDevices(std::string(host::ProgramName()).c_str());
#else
    host::PrintMessage("this build has no sound devices (it was made without SDL2)");
    return 2;
#endif
  }
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  // Installed, the music is in the prefix's share/snow, found from the
  // binary's own folder; in the build folder, it is the checkout's.
  const std::filesystem::path installed = host::BesideProgram(SNOW_DATA_FROM_BINARY);
  const std::filesystem::path shipped =
      installed.empty() ? INTRO_SHIPPED_DRIVE : host::ChooseDrive(std::nullopt, installed, INTRO_SHIPPED_DRIVE);
  const std::filesystem::path drive = host::ChooseDrive(options.drive, current, shipped);
  if (const std::optional<std::string> refused = host::CheckOutputs(options, drive)) {
    host::PrintMessage(*refused);
    return 2;
  }
  if (options.headless) return host::RunHeadless(options, drive, intro::Main);
#if INTRO_WITH_WINDOW
  return host::RunInWindow(options, drive, intro::Main);
#else
  host::PrintMessage("this build has no window (it was made without SDL2); use --headless");
  return 2;
#endif
}
