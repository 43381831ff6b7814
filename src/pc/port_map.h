// Where the PC's devices sit on the port bus, and the bytes and bits behind
// those ports that both sides read: one map for the devices that claim the
// ports and the program that drives them.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

// The interrupt controllers: the master serves lines 0..7, the slave 8..15
// through the master's line 2.
constexpr uint16_t kPicMasterCommandPort = 0x20;   // ICW1, OCW2, OCW3; reads IRR or ISR
constexpr uint16_t kPicMasterMaskPort = 0x21;      // IMR; ICW2..ICW4 while initialising
constexpr uint16_t kPicSlaveCommandPort = 0xA0;
constexpr uint16_t kPicSlaveMaskPort = 0xA1;
constexpr uint8_t kPicCascadeLine = 2;
// Written to a command port: the highest line in service there has ended.
constexpr uint8_t kEndOfInterrupt = 0x20;

// The interval timer.
constexpr uint16_t kPitCounter0Port = 0x40;   // the clock interrupt's divisor
constexpr uint16_t kPitCounter2Port = 0x42;   // the speaker's tone
constexpr uint16_t kPitControlPort = 0x43;

// The keyboard controller, and the system control port beside it (bits 0
// and 1: counter 2's gate and the speaker).
constexpr uint16_t kKeyboardDataPort = 0x60;     // the oldest unread scan code
constexpr uint16_t kSystemControlPort = 0x61;
constexpr uint16_t kKeyboardStatusPort = 0x64;   // bit 0: a code waits

// The DMA controllers. Each has sixteen registers: the address and count of
// its four channels (two each, address first), then the control registers
// below. The first (channels 0..3, bytes) has them at ports 00h..0Fh, the
// second (channels 4..7, words) at every other port from C0h.
constexpr uint8_t kDmaStatusRegister = 0x08;      // read: terminal counts; write: command
constexpr uint8_t kDmaSingleMaskRegister = 0x0A;  // bit 2 masks, bits 0..1 the channel
constexpr uint8_t kDmaModeRegister = 0x0B;        // bits 0..1 the channel
constexpr uint8_t kDmaFlipFlopRegister = 0x0C;    // written: the next byte is a low byte
constexpr uint8_t kDmaMasterClearRegister = 0x0D;
constexpr uint8_t kDmaClearMasksRegister = 0x0E;
constexpr uint8_t kDmaAllMasksRegister = 0x0F;    // bit n masks the controller's channel n
constexpr uint8_t kDmaMaskBit = 0x04;              // in the single mask register
// The mode register's bits beside the channel's.
constexpr uint8_t kDmaModeTransferBits = 0x0C;
constexpr uint8_t kDmaModeReadFromMemory = 0x08;   // memory to the device
constexpr uint8_t kDmaModeAutoInit = 0x10;
constexpr uint8_t kDmaModeDecrement = 0x20;
constexpr uint8_t kDmaModeSingle = 0x40;           // one unit per request

// The port of register `reg` of the controller that serves `channel` (0..7).
constexpr uint16_t DmaPort(uint8_t channel, uint8_t reg) {
  return channel < 4 ? reg : uint16_t(0xC0 + 2 * reg);
}
constexpr uint16_t DmaAddressPort(uint8_t channel) { return DmaPort(channel, uint8_t(2 * (channel & 3))); }
constexpr uint16_t DmaCountPort(uint8_t channel) { return DmaPort(channel, uint8_t(2 * (channel & 3) + 1)); }
// The page register of each channel 0..7: address bits 16..23.
constexpr std::array<uint16_t, 8> kDmaPagePorts = {0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};

// The VGA's DAC and CRT controller, and its input status register.
constexpr uint16_t kDacPixelMaskPort = 0x3C6;
constexpr uint16_t kDacReadIndexPort = 0x3C7;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;    // red, green, blue, then the next entry
constexpr uint16_t kCrtcIndexPort = 0x3D4;
constexpr uint16_t kCrtcDataPort = 0x3D5;
constexpr uint16_t kInputStatusPort = 0x3DA;
constexpr uint8_t kDisplayDisabledBit = 0x01;   // the beam is outside the picture
constexpr uint8_t kVerticalRetraceBit = 0x08;

// The sound card's ports, as offsets from its base port (2X0h).
constexpr uint16_t kMixerIndexOffset = 0x04;
constexpr uint16_t kMixerDataOffset = 0x05;
constexpr uint16_t kDspResetOffset = 0x06;        // write 1, then 0
constexpr uint16_t kDspReadDataOffset = 0x0A;
constexpr uint16_t kDspWriteOffset = 0x0C;        // command or data; read: bit 7 busy
constexpr uint16_t kDspReadStatusOffset = 0x0E;   // bit 7: data waits; reading acknowledges an 8-bit interrupt
constexpr uint16_t kDspAck16Offset = 0x0F;        // reading acknowledges a 16-bit interrupt
// The mixer chip's output register, through the index and data ports.
constexpr uint8_t kMixerOutputRegister = 0x0E;
constexpr uint8_t kMixerStereoBit = 0x02;
constexpr uint8_t kMixerFilterOffBit = 0x20;

}  // namespace pc
