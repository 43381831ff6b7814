// The machine as a whole: Boot puts the parts together in their order.
#include "pc/machine.h"

#include <cstdio>

#include "pc/boot_parts.h"
#include "pc/device.h"

namespace pc {
namespace {

Config currentConfig;       // the configuration of the running machine
Host* currentHost = nullptr;  // its front end, or none

}  // namespace

void Boot(const Config& config, Host* host) {
  currentConfig = config;
  currentHost = host;
  ResetClock(config.pacing);
  ResetInterruptPoints();
  ResetMemory();
  ResetPorts();
  ResetCpu();
  ResetAudio();
  InstallBios(config);
  InstallPic();
  InstallPit();
  InstallSpeaker();
  InstallKeyboardController();
  InstallVga();
  InstallMultiplex(config);
  InstallDos(config);
  InstallEms(config);
  rt::ResetRuntime();
}

const Config& CurrentConfig() { return currentConfig; }
Host* CurrentHost() { return currentHost; }

void EndProgram(int code, std::string_view message) {
  std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
  std::fflush(stderr);
  throw ProgramEnd{code};
}

}  // namespace pc
