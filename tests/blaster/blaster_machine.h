// A booted virtual PC with a chosen sound card, the driver started, keys
// from a script and the console kept, for the driver's tests.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blaster/sound_setup.h"
#include "pc/machine.h"
#include "rt/runtime.h"
#include "support/scripted_machine.h"
#include "support/test_host.h"

namespace blaster_test {

struct DriverRun {
  int exitCode = -1;
  std::string console;
};

struct Machine {
  pc::SoundCardConfig card;
  std::optional<std::string> blaster = std::nullopt;   // unset: the card's own text
  std::string keys = {};                               // a key script
  std::vector<int16_t>* sound = nullptr;               // gets the machine's sound, when given
};

inline pc::SoundCardConfig Card(pc::SoundCardType type, uint16_t port = 0x220, uint8_t irq = 7,
                                uint8_t dma8 = 1, uint8_t dma16 = 5) {
  return pc::SoundCardConfig{type, port, irq, dma8, dma16};
}

// Boots, starts the driver and runs `body` as the program.
inline DriverRun RunDriver(const Machine& machine, const std::function<void()>& body) {
  // Types the key script; hears the sound into machine.sound when it is given.
  support::TestHost host(machine.keys);
  if (machine.sound != nullptr) {
    host.onSound = [sound = machine.sound](const int16_t* interleaved, int frames) {
      sound->insert(sound->end(), interleaved, interleaved + 2 * frames);
    };
  }
  pc::Config config;
  config.soundCard = machine.card;
  config.blaster = machine.blaster;
  pc::Boot(config, &host);
  DriverRun run;
  run.exitCode = rt::RunProgram([&] {
    blaster::StartSoundBlaster();
    body();
  });
  run.console = host.console;
  return run;
}

}  // namespace blaster_test
