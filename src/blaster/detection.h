// The three ways of finding the card: probing the hardware, the BLASTER
// variable, and asking the user. Each fills SoundSetup.
#pragma once
#include <cstdint>
#include <string>

namespace blaster {

// Probes the DSP's base port, then the DMA channel and the interrupt line;
// with `verbose`, shows each probe and the reason of a failure.
bool AutodetectCard(bool verbose);
// The variable held a complete, valid configuration (T, D, I and A); else
// SoundSetup is left as it was.
bool ReadBlasterEnvironment();
// Asks type, port, channels and line by single keys; false when the user
// chose "none".
bool EnterCardByHand();

// Stores a configuration with the capabilities its type gives.
void SetCardConfig(uint8_t type, uint8_t dma8, uint8_t dma16, uint8_t irq, uint16_t port);
bool LocateDsp(bool verbose);
bool LocateDmaIrq(bool verbose);
void ReadDspVersion();
// Four upper-case hexadecimal digits, most significant first.
std::string HexWord(uint16_t value);

}  // namespace blaster
