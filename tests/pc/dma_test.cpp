// The DMA controllers: programming through the ports, auto-initialisation,
// terminal count, masks and the 16-bit channels' word addresses.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "card_ports.h"
#include "pc/dma.h"
#include "pc/memory.h"

namespace {

std::vector<uint8_t> Read(uint8_t channel, int units) {
  std::vector<uint8_t> got(size_t(units) * (channel >= 4 ? 2 : 1));
  got.resize(size_t(pc::DmaRead(channel, got, units)) * (channel >= 4 ? 2 : 1));
  return got;
}

void FillCounting(uint32_t address, int bytes) {
  for (int i = 0; i < bytes; ++i) *pc::Linear(address + uint32_t(i)) = uint8_t(i + 1);
}

TEST(Dma, AutoInitWrapsToItsBaseAtTerminalCountAndReportsIt) {
  pc::Boot(pc::Config{});
  FillCounting(0x12340, 8);
  card_test::ProgramDma8(1, 0x12340, 4, true);
  EXPECT_EQ(Read(1, 3), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(pc::DmaChannel(1).terminalCount);
  EXPECT_EQ(Read(1, 7), (std::vector<uint8_t>{4, 1, 2, 3, 4, 1, 2}));
  EXPECT_TRUE(pc::DmaChannel(1).terminalCount);
  EXPECT_FALSE(pc::DmaChannel(1).masked);
  EXPECT_EQ(pc::In(0x08) & 0x0F, 0x02) << "status: channel 1 reached its count";
  EXPECT_EQ(pc::In(0x08) & 0x0F, 0x00) << "reading the status clears it";
  // The current registers read back through the flip-flop, low byte first.
  pc::Out(0x0C, 0);
  EXPECT_EQ(pc::In(0x02) | pc::In(0x02) << 8, 0x2342);
  EXPECT_EQ(pc::In(0x03) | pc::In(0x03) << 8, 1) << "two bytes left: count 1";
}

TEST(Dma, SingleCycleMasksItselfAtTerminalCountAndAMaskedChannelGivesNothing) {
  pc::Boot(pc::Config{});
  FillCounting(0x20000, 8);
  card_test::ProgramDma8(3, 0x20000, 5, false);
  EXPECT_EQ(Read(3, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(pc::DmaChannel(3).masked);
  EXPECT_TRUE(Read(3, 1).empty());

  card_test::ProgramDma8(0, 0x20000, 5, true);
  pc::Out(0x0F, 0x0F);   // write all mask bits
  EXPECT_TRUE(Read(0, 4).empty());
  pc::Out(0x0A, 0x00);
  EXPECT_EQ(Read(0, 2), (std::vector<uint8_t>{1, 2}));
  EXPECT_TRUE(Read(2, 1).empty()) << "a channel nobody programmed stays masked";
}

TEST(Dma, AByteChannelWrapsWithinItsPage) {
  pc::Boot(pc::Config{});
  *pc::Linear(0x1FFFF) = 0xAB;
  *pc::Linear(0x10000) = 0xCD;
  *pc::Linear(0x20000) = 0xEE;
  card_test::ProgramDma8(1, 0x1FFFF, 2, false);
  EXPECT_EQ(Read(1, 2), (std::vector<uint8_t>{0xAB, 0xCD}));
}

TEST(Dma, WordChannelsCountWordsFromTheWordAddressInA128KPage) {
  pc::Boot(pc::Config{});
  const uint32_t address = 0x12340;   // segment 1234h
  FillCounting(address, 8);
  pc::Out(0xD4, 4 + 1);
  pc::Out(0xD8, 0);
  pc::Out(0xD6, 0x58 + 1);            // auto-init read, channel 5
  pc::Out(0xC4, uint8_t(address >> 1));
  pc::Out(0xC4, uint8_t(address >> 9));
  pc::Out(0x8B, uint8_t((address >> 16) & 0x0E));
  pc::Out(0xC6, 2);                   // three words
  pc::Out(0xC6, 0);
  pc::Out(0xD4, 1);
  EXPECT_EQ(Read(5, 4), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 1, 2}));
  EXPECT_EQ(pc::DmaChannel(5).baseAddress, address);
  EXPECT_EQ(pc::In(0xD0) & 0x0F, 0x02);
}

}  // namespace
