// Assembles the module: header values, channels, instruments, and the
// sections' patterns in order.
#include "song.h"

#include "arrangement.h"
#include "instruments.h"

namespace music {
namespace {

// The section is taken by value, so FinishSection works on this copy before its patterns are
// copied into the module.
void AddSection(Module& module, Section section) {
  FinishSection(section, kChannelCount);
  for (Pattern& pattern : section.patterns) {
    // The size is read before the push below, so it is the index the pattern is about to get; the
    // first pattern of an empty module gets order entry 0.
    module.orders.push_back(static_cast<uint8_t>(module.patterns.size()));
    module.patterns.push_back(pattern);
  }
}

}  // namespace

Module ComposeModule() {
  Module module;
  module.title = "Under the New-Year Tree";
  module.sampleFormat = 2;
  module.globalVolume = 64;
  module.initialSpeed = 6;
  module.initialTempo = 93;
  module.masterVolume = 0x80 | 48;
  module.channelSettings.fill(kChannelUnused);
  module.panning.fill(7);
  // Each side has its own counter, so channels sounding left, right, left would get settings 0, 8,
  // 1.
  int left = 0, right = 8;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const size_t c = static_cast<size_t>(channel);
    module.channelSettings[c] = static_cast<uint8_t>(SoundsLeft(channel) ? left++ : right++);
    module.panning[c] = SoundsLeft(channel) ? 0 : 15;
  }
  module.instruments = MakeInstruments();
  // The order of these calls is the playing order.
  AddSection(module, ComposeSnowfall());
  AddSection(module, ComposeSleighRide());
  AddSection(module, ComposeTree());
  return module;
}

}  // namespace music
