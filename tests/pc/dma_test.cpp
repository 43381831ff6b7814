// The DMA controllers: programming through the ports, auto-initialisation,
// terminal count, masks and the 16-bit channels' word addresses.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pc/dma.h"
#include "pc/memory.h"
#include "support/card_ports.h"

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

// A channel as a program may set it up: its mode byte (channel bits aside),
// where it starts, how many units it counts, and how much a device asks for.
struct Transfer {
  const char* name;
  uint8_t channel;
  uint8_t mode;
  uint32_t address;
  uint32_t units;
  int asked;
};

void Program(const Transfer& t) {
  if (t.channel < 4) {
    card_test::ProgramDma8(t.channel, t.address, t.units, false);
    pc::Out(0x0B, uint8_t(t.mode | t.channel));
    return;
  }
  const uint8_t c = uint8_t(t.channel - 4);
  static constexpr uint16_t kPage[4] = {0x8F, 0x8B, 0x89, 0x8A};
  pc::Out(0xD4, uint8_t(4 + c));
  pc::Out(0xD8, 0);
  pc::Out(0xD6, uint8_t(t.mode | c));
  pc::Out(uint16_t(0xC0 + 4 * c), uint8_t(t.address >> 1));
  pc::Out(uint16_t(0xC0 + 4 * c), uint8_t(t.address >> 9));
  pc::Out(kPage[c], uint8_t((t.address >> 16) & 0xFE));
  pc::Out(uint16_t(0xC2 + 4 * c), uint8_t(t.units - 1));
  pc::Out(uint16_t(0xC2 + 4 * c), uint8_t((t.units - 1) >> 8));
  pc::Out(0xD4, c);
}

// Whatever a device asks for at once, it gets the bytes and leaves the
// registers as if it had asked a unit at a time: across terminal counts,
// page ends, downward counting, the end of memory and transfers that do not
// read memory.
TEST(Dma, AReadInOneGoMovesWhatUnitByUnitReadsMove) {
  const Transfer transfers[] = {
      {"auto-init across its count", 1, 0x58, 0x12340, 100, 450},
      {"single cycle past its count", 3, 0x48, 0x20010, 70, 200},
      {"across the page end", 1, 0x58, 0x3FFC0, 300, 500},
      {"counting down across the page start", 1, 0x78, 0x40020, 90, 260},
      {"words across their 128K page end", 5, 0x58, 0x5FF80, 200, 333},
      {"words counting down", 6, 0x68, 0x60100, 40, 90},
      {"up to the end of memory", 1, 0x58, 0x10FF80, 0x200, 300},
      {"words at the end of memory", 7, 0x58, 0x10FFC0, 0x100, 130},
      {"a verify transfer reads nothing", 1, 0x50, 0x12340, 30, 45},
  };
  for (const Transfer& t : transfers) {
    std::vector<uint8_t> inOneGo, unitByUnit;
    pc::DmaChannelState afterOneGo, afterUnits;
    for (bool oneGo : {true, false}) {
      pc::Boot(pc::Config{});
      for (uint32_t a = 0; a < pc::kMemoryBytes; ++a) *pc::Linear(a) = uint8_t(a * 7 + (a >> 9));
      Program(t);
      std::vector<uint8_t>& got = oneGo ? inOneGo : unitByUnit;
      if (oneGo) {
        got = Read(t.channel, t.asked);
      } else {
        for (int u = 0; u < t.asked; ++u) {
          const std::vector<uint8_t> unit = Read(t.channel, 1);
          got.insert(got.end(), unit.begin(), unit.end());
        }
      }
      (oneGo ? afterOneGo : afterUnits) = pc::DmaChannel(t.channel);
    }
    SCOPED_TRACE(t.name);
    EXPECT_EQ(inOneGo, unitByUnit);
    EXPECT_GT(inOneGo.size(), size_t(0));
    EXPECT_EQ(afterOneGo.currentAddress, afterUnits.currentAddress);
    EXPECT_EQ(afterOneGo.currentCount, afterUnits.currentCount);
    EXPECT_EQ(afterOneGo.masked, afterUnits.masked);
    EXPECT_EQ(afterOneGo.terminalCount, afterUnits.terminalCount);
  }
}

}  // namespace
