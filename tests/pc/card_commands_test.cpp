// The DSP's command bytes on every card type: whatever it is sent, with or
// without arguments, the card never crashes and stays usable.
#include <gtest/gtest.h>

#include <string>

#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/sound_card.h"
#include "support/card_ports.h"

namespace {

using card_test::ReadDsp;
using card_test::ResetDsp;
using card_test::WriteDsp;
using pc::SoundCardType;

constexpr uint16_t kBase = card_test::kDefaultBase;
// A 64 KB page starts here, so the 200 bytes programmed below stay clear of the page end, where an
// 8-bit DMA channel would wrap.
constexpr uint32_t kRing = 0x30000;

void BootWith(SoundCardType type) {
  pc::Config config;
  config.soundCard.type = type;
  pc::Boot(config);
}

// The DSP answers E1h with the major version first and the minor second, so the two reads must
// keep this order.
void ExpectVersion(SoundCardType type, const std::string& after) {
  WriteDsp(kBase, 0xE1);
  EXPECT_EQ(ReadDsp(kBase), pc::DspVersion(type) >> 8) << after;
  EXPECT_EQ(ReadDsp(kBase), pc::DspVersion(type) & 0xFF) << after;
}

class CardCommandsTest : public testing::TestWithParam<SoundCardType> {};

TEST_P(CardCommandsTest, EveryByteWithOrWithoutArgumentsLeavesTheCardUsable) {
  const SoundCardType type = GetParam();
  BootWith(type);
  card_test::IrqCounter irqs;
  irqs.Install(true);
  // The machine is booted once for all 512 rounds, so state that a DSP reset does not clear
  // carries over into the next round.
  for (int command = 0; command < 256; ++command) {
    // With 0 a command that takes arguments is left waiting for them; with 3, bytes a command does
    // not take arrive as commands themselves.
    for (int arguments : {0, 3}) {
      const std::string after = "after " + std::to_string(command) + " with " + std::to_string(arguments);
      ASSERT_TRUE(ResetDsp(kBase)) << after;
      card_test::ProgramDma8(1, kRing, 200, true);
      WriteDsp(kBase, uint8_t(command));
      for (int a = 1; a <= arguments; ++a) WriteDsp(kBase, uint8_t(a));
      pc::Delay(pc::kMillisecond);

      ASSERT_TRUE(ResetDsp(kBase)) << after;
      ExpectVersion(type, after);
      // The command may have moved the channel's address and count, which a DSP reset does not
      // rewind.
      card_test::ProgramDma8(1, kRing, 200, true);
      // Read only now, so that interrupts raised by the tested command cannot pass for the new
      // output's.
      const int before = irqs.count;
      card_test::StartAutoInitOutput(kBase, type, 100);
      pc::Delay(5 * pc::kMillisecond);
      ASSERT_GT(irqs.count, before) << after << ": an output started afresh plays";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, CardCommandsTest,
                         testing::Values(SoundCardType::Sb1, SoundCardType::Sb2, SoundCardType::SbPro,
                                         SoundCardType::Sb16),
                         [](const testing::TestParamInfo<SoundCardType>& p) {
                           // Test names must be unique: a further type would fall through to Sb16
                           // and clash.
                           return std::string(p.param == SoundCardType::Sb1   ? "Sb1"
                                              : p.param == SoundCardType::Sb2 ? "Sb2"
                                              : p.param == SoundCardType::SbPro ? "SbPro"
                                                                                : "Sb16");
                         });

}  // namespace
