// The 8237 DMA controller pair as a device on the bus sees it: channels 0..3
// move bytes, channels 4..7 move 16-bit words (channel 4 is the cascade).
#pragma once
#include <cstdint>
#include <span>

namespace pc {

// A device asks for the next `units` transfer units of `channel` (bytes on
// 0..3, words on 5..7, two bytes each, low byte first) and gets them in
// `destination`, which must hold them. The controller reads them from memory
// as the channel's mode says: an auto-initialising channel starts again at
// its base address and count after its terminal count; a single-cycle one
// masks itself there and gives no more. A masked channel gives nothing.
// Returns the units transferred.
int DmaRead(uint8_t channel, std::span<uint8_t> destination, int units);

// For tests and the trace: what the program programmed.
struct DmaChannelState {
  uint32_t baseAddress = 0;      // physical address of the first unit
  uint32_t currentAddress = 0;   // physical address of the next unit
  uint16_t baseCount = 0;        // units − 1, as programmed
  uint16_t currentCount = 0;     // units left − 1; FFFFh after the last
  uint8_t mode = 0;              // the mode byte, channel bits included
  bool masked = true;
  bool terminalCount = false;    // reached since the status register was read
};
DmaChannelState DmaChannel(uint8_t channel);

}  // namespace pc
