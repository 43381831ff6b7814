// Hooking the card's line: vectors, masks, the cascade, a second removal.
#include <gtest/gtest.h>

#include <string>

#include "blaster/irq.h"
#include "blaster/sound_setup.h"
#include "blaster_machine.h"
#include "pc/cpu.h"
#include "pc/pic.h"
#include "pc/ports.h"

namespace {

using blaster::SoundSetup;
using blaster_test::Card;
using blaster_test::Machine;
using blaster_test::RunDriver;

struct LineCase {
  const char* name;
  uint8_t irq;
  uint8_t vector;
  uint8_t masterOpen, slaveOpen;   // mask bits that InstallSoundIrq clears
};

class SoundIrqTest : public testing::TestWithParam<LineCase> {};

TEST_P(SoundIrqTest, HooksTheLinesVectorAndPutsItBackTwiceAlike) {
  const LineCase& c = GetParam();
  RunDriver(Machine{Card(pc::SoundCardType::Sb16)}, [&] {
    SoundSetup.Irq = c.irq;
    pc::Out(0x21, 0xFF);
    pc::Out(0xA1, 0xFF);
    const pc::FarPtr old = pc::GetVector(c.vector);
    const pc::FarPtr mine = pc::RegisterNative("test sound handler", [](pc::Regs&) {});
    // A stale count, to show that installing resets it.
    SoundSetup.CaughtIrq = 9;
    blaster::InstallSoundIrq(mine);
    EXPECT_EQ(SoundSetup.CaughtIrq, 0);
    EXPECT_EQ(pc::GetVector(c.vector), mine);
    EXPECT_EQ(pc::MasterMask(), uint8_t(0xFF & ~c.masterOpen));
    EXPECT_EQ(pc::SlaveMask(), uint8_t(0xFF & ~c.slaveOpen));

    // The second removal has no hook left to undo and must change neither the vector nor the
    // masks.
    for (int removal = 1; removal <= 2; ++removal) {
      blaster::RemoveSoundIrq();
      EXPECT_EQ(pc::GetVector(c.vector), old) << removal;
      EXPECT_EQ(pc::MasterMask(), 0xFB) << "the cascade stays open, removal " << removal;
      EXPECT_EQ(pc::SlaveMask(), 0xFF) << removal;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Lines, SoundIrqTest,
                         testing::Values(LineCase{"Irq2", 2, 0x0A, 0x04, 0x00},
                                         LineCase{"Irq5", 5, 0x0D, 0x24, 0x00},
                                         LineCase{"Irq7", 7, 0x0F, 0x84, 0x00},
                                         LineCase{"Irq10", 10, 0x72, 0x04, 0x04}),
                         [](const testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

// Installs without an argument, raises the line by hand and lets pc::Poll deliver it, so the count
// of one comes from the driver's own handler.
TEST(SoundIrq, WithoutAHandlerTheTrialHandlerRecordsOneAndAcknowledges) {
  RunDriver(Machine{Card(pc::SoundCardType::Sb16, 0x220, 5)}, [] {
    SoundSetup.Irq = 5;
    blaster::InstallSoundIrq();
    // Cleared after the installation, so that the trace holds the interrupt's port accesses and
    // not the setup's.
    pc::ClearPortTrace();
    pc::TracePorts(true);
    pc::RequestIrq(5);
    pc::Poll();
    pc::TracePorts(false);
    EXPECT_EQ(SoundSetup.CaughtIrq, 1);
    EXPECT_EQ(pc::InService(), 0) << "end of interrupt sent";
    bool acknowledged = false;
    // Reading base + 0Eh, here 22Eh, is what acknowledges an 8-bit interrupt; a write there would
    // not count.
    for (const pc::PortAccess& a : pc::PortTrace()) acknowledged |= !a.write && a.port == 0x22E;
    EXPECT_TRUE(acknowledged);
    blaster::RemoveSoundIrq();
  });
}

TEST(SoundIrq, RemovingWhatWasNeverInstalledLeavesTheVector) {
  RunDriver(Machine{Card(pc::SoundCardType::Sb16)}, [] {
    const pc::FarPtr old = pc::GetVector(0x0F);
    blaster::RemoveSoundIrq();
    EXPECT_EQ(pc::GetVector(0x0F), old);
    EXPECT_TRUE(pc::MasterMask() & 0x80);
  });
}

// The record's port is set to 240h while the card is at 220h, so the address must come from the
// record. Exactly one access is allowed: 24Eh for 8 bits, 24Fh for 16.
TEST(AcknowledgeDsp, ReadsTheStatusPortOfTheOutputsWidth) {
  for (bool sixteen : {false, true}) {
    RunDriver(Machine{Card(pc::SoundCardType::Sb16)}, [&] {
      SoundSetup.BasePort = 0x240;
      SoundSetup.SixteenBitOutput = sixteen;
      pc::ClearPortTrace();
      pc::TracePorts(true);
      blaster::AcknowledgeDsp();
      pc::TracePorts(false);
      ASSERT_EQ(pc::PortTrace().size(), 1u);
      EXPECT_EQ(pc::PortTrace()[0].port, sixteen ? 0x24F : 0x24E);
    });
  }
}

}  // namespace
