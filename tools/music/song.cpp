// Assembles the module.
#include "song.h"

#include "dsp.h"

namespace music {

Module ComposeModule() {
  Module module;
  module.title = "Under the New-Year Tree";
  module.initialSpeed = 6;
  module.initialTempo = 125;
  module.channelSettings.fill(kChannelUnused);
  module.channelSettings[0] = 0;
  module.channelSettings[1] = 8;
  module.panning.fill(7);
  module.panning[0] = 0;
  module.panning[1] = 15;

  Instrument tone;
  tone.name = "sine";
  tone.fileName = "sine.smp";
  tone.data = ToSamples(PeriodicSignal(64, {{1, 1.0, 0.0}}, 1024));
  tone.looped = true;
  tone.loopStart = 0;
  tone.loopEnd = 1024;
  tone.c2Speed = 64 * 262;
  module.instruments.push_back(tone);

  Pattern pattern;
  pattern.rows[0][0] = Cell{0x40, 1, 48, 0, 0};
  pattern.rows[32][1] = Cell{0x47, 1, 48, 0, 0};
  module.patterns.push_back(pattern);
  module.orders = {0};
  return module;
}

}  // namespace music
