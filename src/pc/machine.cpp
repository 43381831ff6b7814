// The machine as a whole: Boot puts the parts together in their order.
#include "pc/machine.h"

#include <cstdio>
#include <cstdlib>

#include "pc/internal/boot_parts.h"
#include "pc/internal/device.h"

namespace pc {
namespace {

Config currentConfig;       // the configuration of the running machine
Host* currentHost = nullptr;  // its front end, or none

// The run-time's hooks; plain arrays and pointers, so they are set before any
// static registration runs.
constexpr int kMaxBootResets = 16;
BootResetHook bootResets[kMaxBootResets] = {};   // run by every Boot, in the order added
int bootResetCount = 0;                          // entries of bootResets in use
TerminateHook terminateHook = nullptr;           // DOS 4Ch's end of the program, or none

}  // namespace

void Boot(const Config& config, Host* host) {
  currentConfig = config;
  currentHost = host;
  ResetClock(config.pacing, config.hostClock);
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
  InstallDma();
  InstallSoundCard(config);
  InstallMultiplex(config);
  InstallDos(config);
  InstallEms(config);
  terminateHook = nullptr;
  for (int i = 0; i < bootResetCount; ++i) bootResets[i]();
}

bool AddBootReset(BootResetHook hook) {
  if (bootResetCount == kMaxBootResets) {
    std::fputs("virtual PC: too many run-time reset hooks\n", stderr);
    std::abort();
  }
  bootResets[bootResetCount++] = hook;
  return true;
}

void SetTerminateHook(TerminateHook hook) { terminateHook = hook; }

void Terminate(int code) {
  if (terminateHook != nullptr) terminateHook(code);
  throw ProgramEnd{code};
}

const Config& CurrentConfig() { return currentConfig; }
Host* CurrentHost() { return currentHost; }

void Host::MachineMessage(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
  std::fflush(stderr);
}

void TellUser(std::string_view line) {
  if (currentHost) {
    currentHost->MachineMessage(line);
  } else {
    Host().MachineMessage(line);
  }
}

void EndProgram(int code, std::string_view message) {
  TellUser(message);
  throw ProgramEnd{code};
}

}  // namespace pc
