// Finding the card: autodetection's probes and lines, the BLASTER variable
// and the answers by hand.
#include <gtest/gtest.h>

#include <string>

#include "blaster/detection.h"
#include "blaster/irq.h"
#include "blaster/sound_setup.h"
#include "blaster_machine.h"
#include "pc/cpu.h"
#include "pc/pic.h"

namespace {

using blaster::SoundSetup;
using blaster::SoundSetupRecord;
using blaster_test::Card;
using blaster_test::Machine;
using blaster_test::RunDriver;
using pc::SoundCardType;

// Builds the lines for ports `from` to `to`, both included, 10h apart: 210h to 230h gives three
// lines. The text is compared byte for byte with the console, so the spelling and the space before
// the newline must match the driver's. The loop counts in 16 bits, so `to` has to stay clear of
// FFFFh, where the step would wrap to 0.
std::string FailedPorts(uint16_t from, uint16_t to) {
  std::string lines;
  for (uint16_t port = from; port <= to; port = uint16_t(port + 0x10)) {
    lines += " Trying " + blaster::HexWord(port) + " .... not succesfull \n";
  }
  return lines;
}

// Printed before the first port is tried, so even a run that finds nothing starts with it. The
// channel heading follows only after a port has answered, which is why it is added in Found and
// not in the rows without a DSP.
const std::string kDspHeading = " Now locating DSP-Adresse :\n\n";
const std::string kChannelHeading = "\n Now locating DMA-channel and IRQ :\n\n";

// A virtual card and what a verbose detection must make of it. `console` is the whole text of the
// run, so a missing trial, an extra one or a changed order fails the case.
struct DetectCase {
  const char* name;
  pc::SoundCardConfig card;
  bool found;
  std::string console;
  uint8_t cardType;     // what detection sets
  uint16_t maxStereo;
};

class AutodetectTest : public testing::TestWithParam<DetectCase> {};

// Runs the detection inside the booted machine and copies the record, the mask and the vectors out
// of the body; they are judged after RunDriver returns, when the console text is there too.
TEST_P(AutodetectTest, ProbesPortsThenChannelsAndSaysWhatItFound) {
  const DetectCase& c = GetParam();
  SoundSetupRecord after;
  uint8_t masterMask = 0;
  constexpr uint8_t kTrialVectors[3] = {0x0A, 0x0D, 0x0F};
  pc::FarPtr vectors[3] = {}, before[3] = {};
  blaster_test::DriverRun run = RunDriver(Machine{c.card}, [&] {
    for (int i = 0; i < 3; ++i) before[i] = pc::GetVector(kTrialVectors[i]);
    EXPECT_EQ(blaster::AutodetectCard(true), c.found);
    after = SoundSetup;
    masterMask = pc::MasterMask();
    for (int i = 0; i < 3; ++i) vectors[i] = pc::GetVector(kTrialVectors[i]);
  });
  EXPECT_EQ(run.console, c.console);
  // Checked for failures as well: a card whose DSP answered but whose channel or line was not
  // found must be left as type 0, not half detected.
  EXPECT_EQ(after.CardType, c.cardType);
  if (c.found) {
    EXPECT_EQ(after.BasePort, c.card.port);
    EXPECT_EQ(after.Irq, c.card.irq);
    EXPECT_EQ(after.Dma8, c.card.dma8);
    // A constant, not the case's own value: detection has no trial for the high channel, so the
    // record must still hold 5.
    EXPECT_EQ(after.Dma16, 5) << "never probed";
    EXPECT_EQ(after.MaxStereoRate, c.maxStereo);
  }
  if (c.card.type != SoundCardType::None && c.found) {
    EXPECT_EQ(masterMask & 0xA0, 0xA0) << "lines 5 and 7 masked after the probe";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(vectors[i], before[i]) << "vector put back";
  }
}

// The console up to the channel trials when `port` answers. `firstFailed` is where the failed
// lines end, counted from 210h: Found(0x240, 0x230) lists 210h, 220h and 230h as failed and then
// 240h as found.
std::string Found(uint16_t port, uint16_t firstFailed) {
  return kDspHeading + FailedPorts(0x210, firstFailed) + " Trying " + blaster::HexWord(port) +
         " .... succesfull \n" + kChannelHeading;
}
// The line of one channel trial. `irq` matters only for a successful one; its vector is looked up
// in the driver's table and printed in decimal, not in hex like the ports.
std::string Channel(int channel, bool found, int irq = 0) {
  std::string line = " Trying Channel " + std::to_string(channel) + " .... ";
  if (!found) return line + "not sucessful\n";
  return line + "sucessful with Interrupt " + std::to_string(blaster::IrqVectorTable[irq]) + " - IRQ " +
         std::to_string(irq) + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cards, AutodetectTest,
    testing::Values(
        DetectCase{"Sb1", Card(SoundCardType::Sb1), true,
                   Found(0x220, 0x210) + Channel(0, false) + Channel(1, true, 7), 1, 0},
        DetectCase{"Sb2", Card(SoundCardType::Sb2), true,
                   Found(0x220, 0x210) + Channel(0, false) + Channel(1, true, 7), 3, 0},
        DetectCase{"SbPro", Card(SoundCardType::SbPro), true,
                   Found(0x220, 0x210) + Channel(0, false) + Channel(1, true, 7), 2, 22700},
        DetectCase{"Sb16", Card(SoundCardType::Sb16), true,
                   Found(0x220, 0x210) + Channel(0, false) + Channel(1, true, 7), 6, 45454},
        DetectCase{"Sb1At240Irq5Dma3", Card(SoundCardType::Sb1, 0x240, 5, 3), true,
                   Found(0x240, 0x230) + Channel(0, false) + Channel(1, false) + Channel(3, true, 5), 1, 0},
        DetectCase{"Sb2At240Irq5Dma3", Card(SoundCardType::Sb2, 0x240, 5, 3), true,
                   Found(0x240, 0x230) + Channel(0, false) + Channel(1, false) + Channel(3, true, 5), 3, 0},
        DetectCase{"SbProAt240Irq5Dma3", Card(SoundCardType::SbPro, 0x240, 5, 3), true,
                   Found(0x240, 0x230) + Channel(0, false) + Channel(1, false) + Channel(3, true, 5), 2, 22700},
        DetectCase{"Sb16At240Irq5Dma3", Card(SoundCardType::Sb16, 0x240, 5, 3), true,
                   Found(0x240, 0x230) + Channel(0, false) + Channel(1, false) + Channel(3, true, 5), 6, 45454},
        DetectCase{"Sb16OnIrq2Dma0", Card(SoundCardType::Sb16, 0x280, 2, 0), true,
                   Found(0x280, 0x270) + Channel(0, true, 2), 6, 45454},
        DetectCase{"NoCard", Card(SoundCardType::None), false,
                   kDspHeading + FailedPorts(0x210, 0x280) + " Can't locate DSP-addresse ! \n", 0, 0},
        DetectCase{"APortNobodyProbes", Card(SoundCardType::Sb16, 0x290), false,
                   kDspHeading + FailedPorts(0x210, 0x280) + " Can't locate DSP-addresse ! \n", 0, 0},
        DetectCase{"AnIrqNoTrialCatches", Card(SoundCardType::Sb16, 0x220, 10), false,
                   Found(0x220, 0x210) + Channel(0, false) + Channel(1, false) + Channel(3, false) +
                       " Can't locate DMA-channel and IRQ ! \n",
                   0, 0},
        DetectCase{"AChannelNoTrialUses", Card(SoundCardType::SbPro, 0x220, 7, 2), false,
                   Found(0x220, 0x210) + Channel(0, false) + Channel(1, false) + Channel(3, false) +
                       " Can't locate DMA-channel and IRQ ! \n",
                   0, 0}),
    [](const testing::TestParamInfo<DetectCase>& p) { return std::string(p.param.name); });

// The card sits on channel 3, the last one tried, so all three trials are run and timed. The empty
// console is compared exactly: a quiet search may not print even a heading.
TEST(Autodetect, IsQuietWhenNotVerboseAndTakesAboutASecondPerChannel) {
  pc::Time took = 0;
  blaster_test::DriverRun run = RunDriver(Machine{Card(SoundCardType::Sb16, 0x220, 7, 3)}, [&] {
    pc::Time start = pc::Now();
    EXPECT_TRUE(blaster::AutodetectCard(false));
    took = pc::Now() - start;
  });
  EXPECT_EQ(run.console, "");
  // Three channel trials of 340 ms of waiting each, and the stops' resets.
  EXPECT_GT(took, 3 * 340 * pc::kMillisecond);
  // Together the bounds are 1020 ms and 1200 ms, which leaves 180 ms for the port probes and
  // resets around the three waits.
  EXPECT_LT(took, 3 * 400 * pc::kMillisecond);
}

// A BLASTER text and the record it must give. The numbers count only when `valid` is true. A dma16
// of FFh means that the text named no usable high channel.
struct BlasterCase {
  const char* name;
  std::string value;
  bool valid;
  uint8_t type = 0, irq = 0, dma8 = 0, dma16 = 0;
  uint16_t port = 0;
};

// Leaves the expected numbers at zero; the test does not look at them for a refused text but
// compares the record with its earlier state.
BlasterCase Refused(const char* name, std::string value) { return BlasterCase{name, std::move(value), false}; }

class BlasterTest : public testing::TestWithParam<BlasterCase> {};

// The virtual card is a 16 at 220h whatever the text says, so a text such as "T3 D1 I2 A280" is
// accepted on its own merits, without a card at that port.
TEST_P(BlasterTest, TakesACompleteValidConfigurationOrNothing) {
  const BlasterCase& c = GetParam();
  Machine machine{Card(SoundCardType::Sb16)};
  machine.blaster = c.value;
  RunDriver(machine, [&] {
    SoundSetupRecord before = SoundSetup;
    EXPECT_EQ(blaster::ReadBlasterEnvironment(), c.valid);
    if (!c.valid) {
      EXPECT_EQ(SoundSetup.CardType, before.CardType);
      EXPECT_EQ(SoundSetup.BasePort, before.BasePort);
      EXPECT_EQ(SoundSetup.Irq, before.Irq);
      EXPECT_EQ(SoundSetup.Dma8, before.Dma8);
      EXPECT_EQ(SoundSetup.Dma16, before.Dma16);
      EXPECT_FALSE(SoundSetup.DspFound);
      return;
    }
    EXPECT_EQ(SoundSetup.CardType, c.type);
    EXPECT_EQ(SoundSetup.BasePort, c.port);
    EXPECT_EQ(SoundSetup.Irq, c.irq);
    EXPECT_EQ(SoundSetup.Dma8, c.dma8);
    EXPECT_EQ(SoundSetup.Dma16, c.dma16);
    // An accepted text counts as a finished search, so both flags are set although no port or
    // channel was probed.
    EXPECT_TRUE(SoundSetup.DspFound && SoundSetup.DmaIrqFound);
  });
}

// Port, line, low channel and type are required, in any order and either case; a missing or bad H
// field just gives FFh. A225 keeps its last digit, while A290 is out of range. The text of a
// thousand characters has its fields in front and survives the cut; the one with 990 leading
// spaces loses them all. The control-byte literal is split after \x01 because the escape would
// otherwise swallow the digits 20; with the control bytes dropped it reads "A220 I5 D1 T4".
INSTANTIATE_TEST_SUITE_P(
    Values, BlasterTest,
    testing::Values(BlasterCase{"Sixteen", "A220 I5 D1 H5 P330 T6", true, 6, 5, 1, 5, 0x220},
                    BlasterCase{"LowerCaseIrq10", "a220 i10 d3 t4", true, 4, 10, 3, 0xFF, 0x220},
                    BlasterCase{"AnyLastPortDigit", "A225 I7 D0 T1", true, 1, 7, 0, 0xFF, 0x225},
                    BlasterCase{"TheEmulatedCardsOwn", "A220 I7 D1 H5 T6", true, 6, 7, 1, 5, 0x220},
                    BlasterCase{"FieldsInAnyOrder", "T3 D1 I2 A280", true, 3, 2, 1, 0xFF, 0x280},
                    BlasterCase{"BadHighChannelIsNone", "A220 I5 D1 H4 T6", true, 6, 5, 1, 0xFF, 0x220},
                    Refused("Empty", ""),
                    Refused("NoType", "A220 I5 D1 H5"),
                    Refused("Dma2", "A220 I5 D2 T6"),
                    Refused("Irq3", "A220 I3 D1 T6"),
                    Refused("Type0", "A220 I5 D1 T0"),
                    Refused("Type7", "A220 I5 D1 T7"),
                    Refused("PortNotANumber", "A2A0 I5 D1 T1"),
                    Refused("PortOutOfRange", "A290 I5 D1 T1"),
                    Refused("PortCutShort", "I5 D1 T1 A22"),
                    Refused("IrqRunIntoTheNextField", "A220 I5D1 T1"),
                    Refused("SignIsNoNumber", "A220 I5 D+ T1"),
                    // The environment keeps 127 characters and drops control bytes.
                    BlasterCase{"AThousandCharacters", "A220 I5 D1 T4 " + std::string(986, 'X'), true, 4, 5, 1, 0xFF, 0x220},
                    Refused("FieldsPastTheEnvironmentsLength", std::string(990, ' ') + "A220 I5 D1 T4"),
                    BlasterCase{"ControlBytes", "A2\x01" "20 I\t5 D1\n T4", true, 4, 5, 1, 0xFF, 0x220}),
    [](const testing::TestParamInfo<BlasterCase>& p) { return std::string(p.param.name); });

// A key script, its keys separated by commas, and the answers it must lead to. `type` is the
// record's number, not the menu's digit: 1, 2, 3 and 4 in the menu become 1, 3, 4 and 6.
struct HandCase {
  const char* name;
  std::string keys;
  bool result;
  std::string echoes = {};   // the echoed answers, in order
  uint8_t type = 0;
  uint16_t port = 0;
  uint8_t dma8 = 0, dma16 = 0, irq = 0;
};

class ByHandTest : public testing::TestWithParam<HandCase> {};

// Printed first in each case. The chosen digit is not echoed after it, so the next expected text
// is the port question, or nothing when the answer is 0.
const std::string kTypeMenu =
    "\n Soundblaster typ ? \n 0) none \n"
    " 1) Soundblaster 1.0/1.5                   .....  8 bit mono   (max 24kHz)\n"
    " 2) Soundblaster 2.0/2.5/junior            .....  8 bit mono   (max 44kHz)\n"
    " 3) Soundblaster Pro/Pro3.0/PRO 4.0/micro  .....  8 bit stereo (max 22kHz)\n"
    " 4) Soundblaster 16/16 ASP                 ..... 16 bit stereo (max 45kHz)\n";

// Rebuilds the whole console from the echoes, so an echoed wrong key or a question too many shows
// up as a difference. With answer 0 the menu alone is expected and the record is not compared.
TEST_P(ByHandTest, EchoesOnlyTheAnswersThatCount) {
  const HandCase& c = GetParam();
  Machine machine{Card(SoundCardType::Sb16)};
  machine.keys = c.keys;
  SoundSetupRecord after;
  bool result = false;
  blaster_test::DriverRun run = RunDriver(machine, [&] {
    result = blaster::EnterCardByHand();
    after = SoundSetup;
  });
  EXPECT_EQ(result, c.result);
  std::string expected = kTypeMenu;
  if (c.result) {
    expected += "\n Soundblaster baseport 2X0h ?\n X = " + c.echoes.substr(0, 1) + "\n";
    expected += "\n 8 bit DMA channel (0,1,3) ? " + c.echoes.substr(1, 1) + "\n";
    size_t next = 2;
    if (c.type == 6) expected += "\n 16 bit DMA (5,6,7) ? " + c.echoes.substr(next++, 1) + "\n";
    expected += "\n IRQ (2,5,7) ? " + c.echoes.substr(next, 1) + "\n";
    EXPECT_EQ(after.CardType, c.type);
    EXPECT_EQ(after.BasePort, c.port);
    EXPECT_EQ(after.Dma8, c.dma8);
    EXPECT_EQ(after.Dma16, c.dma16);
    EXPECT_EQ(after.Irq, c.irq);
    EXPECT_TRUE(after.DspFound && after.DmaIrqFound);
  }
  EXPECT_EQ(run.console, expected);
}

// In ProIgnoringWrongKeys X and 5 are dropped at the menu, A at the port, 2 at the channel (not
// offered), and 1 and 6 at the line, leaving 3, 4, 0 and 2 as the answers. Types that are not
// asked for a high channel expect 5 in the record.
INSTANTIATE_TEST_SUITE_P(
    Answers, ByHandTest,
    testing::Values(HandCase{"None", "0", false, ""},
                    HandCase{"NoneAfterIgnoredKeys", "9,A,F1,0", false, ""},
                    HandCase{"Sixteen", "4,3,1,6,5", true, "3165", 6, 0x230, 1, 6, 5},
                    HandCase{"ProIgnoringWrongKeys", "X,5,3,A,4,2,0,1,6,2", true, "402", 4, 0x240, 0, 5, 2},
                    HandCase{"Sb1", "1,2,3,7", true, "237", 1, 0x220, 3, 5, 7},
                    HandCase{"Sb2NeverAsksTheHighChannel", "2,8,1,5", true, "815", 3, 0x280, 1, 5, 5}),
    [](const testing::TestParamInfo<HandCase>& p) { return std::string(p.param.name); });

}  // namespace
