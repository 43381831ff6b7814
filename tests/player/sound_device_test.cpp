// The choice of sound device by the setup screen's method.
#include <gtest/gtest.h>

#include "blaster/sound_setup.h"
#include "pc/machine.h"
#include "pc/ports.h"
#include "player/internal/control.h"
#include "player/player.h"
#include "rt/runtime.h"

namespace {

struct MethodCase {
  uint8_t method;
  bool ready;
  bool touchesPorts;
};

TEST(SelectSoundDevice, RunsTheMethodsSetUpAndAnswersDeviceReady) {
  // 0 takes the setup as it is; 1 probes (the default card answers); 2 reads
  // BLASTER (the card's own); 4 is no method and leaves a fresh start's false.
  for (MethodCase c : {MethodCase{0, true, false}, MethodCase{1, true, true}, MethodCase{2, true, false},
                       MethodCase{4, false, false}}) {
    pc::Boot(pc::Config{});
    rt::RunProgram([&] {
      blaster::StartSoundBlaster();
      player::DeviceReady = false;
      pc::ClearPortTrace();
      pc::TracePorts(true);
      EXPECT_EQ(player::SelectSoundDevice(c.method), c.ready) << int(c.method);
      pc::TracePorts(false);
      EXPECT_EQ(player::DeviceReady, c.ready);
      EXPECT_EQ(!pc::PortTrace().empty(), c.touchesPorts) << int(c.method);
    });
  }
}

}  // namespace
