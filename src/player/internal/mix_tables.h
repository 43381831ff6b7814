// The mixer's two lookup tables: VolumeTable folds a channel's volume and the
// samples' sign into one read per sample byte, OutputTable folds the
// amplification and the clipping into one read per output byte.
#pragma once
#include <array>
#include <cstdint>

#include "pc/memory.h"

namespace player {

constexpr int kVolumeRows = 65;                      // volume 0..64
constexpr int kVolumeRowBytes = 256 * 2;             // one signed word per sample byte value
constexpr uint32_t kVolumeTableBytes = kVolumeRows * kVolumeRowBytes;   // 33,280
constexpr int kOutputTableEntries = 4096;
constexpr uint16_t kSilentSum = 2048;                // an accumulator word with nothing added
constexpr uint8_t kMaxAmplification = 127;

// DOS block of kVolumeTableBytes: entry [v][b] at byte v * 512 + b * 2 is
// floor(v * s / 64), s the sample byte b as a signed value. Allocated by
// AllocateOutputBuffers; 0:0 while there is none.
inline pc::FarPtr VolumeTable{};
// Output byte for an accumulator word 0..4095: 127 + sum x Amplification / 128, clipped.
inline std::array<uint8_t, kOutputTableEntries> OutputTable{};
// OutputTable spread over every accumulator word: entry w is the OutputTable
// entry w selects (convert_block.h), so that the conversion reads one entry
// a word without clamping it. Built with OutputTable.
inline std::array<uint8_t, 0x10000> OutputByWord{};
// The amplification the output tables were last built for; 0 before.
inline uint8_t OutputAmplification = 0;
constexpr int kClipLimit = 16256;   // 127 x 128: the widest product that still fits a byte

// Fills VolumeTable for the loaded module's sample format (signed or unsigned).
void BuildVolumeTable();
// Fills OutputTable for the module's Amplification; nothing for 16-bit output.
void BuildOutputTable(bool sixteenBit);

// The table entries themselves, by their formulas.
int16_t VolumeEntry(int volume, uint8_t sampleByte, bool signedSamples);
uint8_t OutputEntry(int word, uint8_t amplification);

}  // namespace player
