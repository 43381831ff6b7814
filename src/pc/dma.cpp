// The two 8237 DMA controllers and their page registers: the first moves
// bytes on channels 0..3 (ports 00h..0Fh), the second words on channels 4..7
// (ports C0h..DFh, every other port). Only transfers from memory to a device
// are asked for here; the data never moves between devices and memory in the
// other direction.
#include "pc/dma.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pc/internal/device.h"
#include "pc/memory.h"
#include "pc/port_map.h"
#include "pc/ports.h"

namespace pc {
namespace {

constexpr uint8_t kFloatingBus = 0xFF;   // what a transfer of another type hands a device

struct Channel {
  uint16_t baseAddress = 0;      // address register as programmed (words on 4..7)
  uint16_t currentAddress = 0;   // where the next unit comes from, within the page
  uint16_t baseCount = 0;        // units − 1 as programmed
  uint16_t currentCount = 0;     // units left − 1
  uint8_t page = 0;              // the page register: address bits 16..23
  uint8_t mode = 0;              // mode register
  bool masked = true;            // the single mask bit
};

struct Controller {
  bool flipFlopHigh = false;     // the next address or count byte is the high byte
  uint8_t terminalCounts = 0;    // status bits 0..3, cleared when the status is read
};

std::array<Channel, 8> channels;       // 0..3 on the first controller, 4..7 on the second
std::array<Controller, 2> controllers; // byte controller, word controller

bool IsWordChannel(int channel) { return channel >= 4; }

uint32_t PhysicalAddress(int channel, uint16_t address) {
  const Channel& c = channels[channel];
  // A word channel's page register drops bit 0: its 64K words span 128 KB.
  if (IsWordChannel(channel)) return (uint32_t(c.page & 0xFE) << 16) | (uint32_t(address) << 1);
  return (uint32_t(c.page) << 16) | address;
}

// The register pair of one channel: address (even) and count (odd) through
// the controller's byte flip-flop, low byte first.
void WriteRegister(int channel, bool count, uint8_t value) {
  Controller& ctl = controllers[channel / 4];
  Channel& c = channels[channel];
  uint16_t& base = count ? c.baseCount : c.baseAddress;
  uint16_t& current = count ? c.currentCount : c.currentAddress;
  base = ctl.flipFlopHigh ? uint16_t((base & 0x00FF) | (value << 8)) : uint16_t((base & 0xFF00) | value);
  current = base;
  ctl.flipFlopHigh = !ctl.flipFlopHigh;
}

uint8_t ReadRegister(int channel, bool count) {
  Controller& ctl = controllers[channel / 4];
  const Channel& c = channels[channel];
  uint16_t value = count ? c.currentCount : c.currentAddress;
  uint8_t byte = ctl.flipFlopHigh ? uint8_t(value >> 8) : uint8_t(value);
  ctl.flipFlopHigh = !ctl.flipFlopHigh;
  return byte;
}

// The control registers, numbered as on the first controller (8 status and
// command .. 0Fh write all mask bits).
void WriteControl(int controller, int reg, uint8_t value) {
  Controller& ctl = controllers[controller];
  int first = controller * 4;
  switch (reg) {
    case kDmaSingleMaskRegister:
      channels[first + (value & 3)].masked = (value & kDmaMaskBit) != 0;
      break;
    case kDmaModeRegister:
      channels[first + (value & 3)].mode = value;
      break;
    case kDmaFlipFlopRegister:
      ctl.flipFlopHigh = false;
      break;
    case kDmaMasterClearRegister:
      ctl = Controller{};
      for (int i = 0; i < 4; ++i) channels[first + i].masked = true;
      break;
    case kDmaClearMasksRegister:
      for (int i = 0; i < 4; ++i) channels[first + i].masked = false;
      break;
    case kDmaAllMasksRegister:
      for (int i = 0; i < 4; ++i) channels[first + i].masked = (value >> i) & 1;
      break;
    default:     // command and request registers: nothing here depends on them
      break;
  }
}

uint8_t ReadControl(int controller, int reg) {
  Controller& ctl = controllers[controller];
  if (reg == kDmaStatusRegister) {
    uint8_t status = ctl.terminalCounts;
    ctl.terminalCounts = 0;
    return status;
  }
  if (reg == kDmaAllMasksRegister) {   // the mask bits (read back as on later chip sets)
    uint8_t masks = 0;
    for (int i = 0; i < 4; ++i) masks = uint8_t(masks | (channels[controller * 4 + i].masked << i));
    return masks;
  }
  return kFloatingBus;
}

void ClaimController(int controller) {
  for (int reg = 0; reg < 16; ++reg) {
    uint16_t port = DmaPort(uint8_t(controller * 4), uint8_t(reg));
    if (reg < 8) {
      int channel = controller * 4 + reg / 2;
      bool count = (reg & 1) != 0;
      ClaimPort(port, [channel, count](uint16_t) { return ReadRegister(channel, count); },
                [channel, count](uint16_t, uint8_t v) { WriteRegister(channel, count, v); });
    } else {
      ClaimPort(port, [controller, reg](uint16_t) { return ReadControl(controller, reg); },
                [controller, reg](uint16_t, uint8_t v) { WriteControl(controller, reg, v); });
    }
  }
}

}  // namespace

void InstallDma() {
  channels = {};
  controllers = {};
  ClaimController(0);
  ClaimController(1);
  for (int channel = 0; channel < 8; ++channel) {
    ClaimPort(kDmaPagePorts[channel], [channel](uint16_t) { return channels[channel].page; },
              [channel](uint16_t, uint8_t v) { channels[channel].page = v; });
  }
}

int DmaRead(uint8_t channel, std::span<uint8_t> destination, int units) {
  if (channel >= 8) return 0;
  Channel& c = channels[channel];
  const int unitBytes = IsWordChannel(channel) ? 2 : 1;
  const bool moves = (c.mode & kDmaModeTransferBits) == kDmaModeReadFromMemory;
  const bool decrements = (c.mode & kDmaModeDecrement) != 0;
  const int room = std::min(units, int(destination.size()) / unitBytes);
  int done = 0;
  // A run at a time: the units up to the terminal count or the page's end,
  // where the address or the count starts again.
  while (done < room && !c.masked) {
    const int toTerminalCount = int(c.currentCount) + 1;
    const int toPageEnd = decrements ? int(c.currentAddress) + 1 : 0x10000 - int(c.currentAddress);
    const int run = std::min({room - done, toTerminalCount, toPageEnd});
    uint8_t* out = destination.data() + size_t(done) * unitBytes;
    const uint32_t first = PhysicalAddress(channel, c.currentAddress);
    const uint32_t runBytes = uint32_t(run * unitBytes);
    if (moves && !decrements && first + runBytes <= kMemoryBytes) {
      CopyFromMemory(first, std::span<uint8_t>(out, runBytes));
    } else {
      for (int u = 0; u < run; ++u) {
        const uint16_t address = uint16_t(decrements ? c.currentAddress - u : c.currentAddress + u);
        const uint32_t physical = PhysicalAddress(channel, address);
        for (int b = 0; b < unitBytes; ++b) {
          // Above the megabyte of memory there is nothing that answers.
          const uint32_t at = physical + uint32_t(b);
          *out++ = moves && at < kMemoryBytes ? *Linear(at) : kFloatingBus;
        }
      }
    }
    done += run;
    // The address wraps within its page (64 KB, or 128 KB on word channels).
    c.currentAddress = uint16_t(decrements ? c.currentAddress - run : c.currentAddress + run);
    c.currentCount = uint16_t(c.currentCount - run);
    if (run < toTerminalCount) continue;
    controllers[channel / 4].terminalCounts = uint8_t(controllers[channel / 4].terminalCounts | (1 << (channel % 4)));
    if (c.mode & kDmaModeAutoInit) {
      c.currentAddress = c.baseAddress;
      c.currentCount = c.baseCount;
    } else {
      c.masked = true;
    }
  }
  return done;
}

DmaChannelState DmaChannel(uint8_t channel) {
  const Channel& c = channels[channel & 7];
  DmaChannelState s;
  s.baseAddress = PhysicalAddress(channel & 7, c.baseAddress);
  s.currentAddress = PhysicalAddress(channel & 7, c.currentAddress);
  s.baseCount = c.baseCount;
  s.currentCount = c.currentCount;
  s.mode = c.mode;
  s.masked = c.masked;
  s.terminalCount = (controllers[(channel & 7) / 4].terminalCounts >> (channel % 4)) & 1;
  return s;
}

}  // namespace pc
