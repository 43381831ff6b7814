// The output ring: the DMA buffer cut into blocks that the card plays over and
// over, and the sound interrupt that refills each block the card has finished.
#pragma once
#include <cstdint>

#include "pc/memory.h"
#include "player/internal/render.h"

namespace player {

inline uint8_t PlayIndex = 0;                // ring index of the block the card has just finished
inline uint8_t FillIndex = 0;                // ring index of the block filled last
inline bool EmsMapSaveFailed = false;        // the last SaveEmsMap failed, so no restore follows
inline pc::FarPtr SoundInterruptHandler{};   // far address of SoundInterrupt, for the IRQ vector

// Gives SoundInterrupt its far address; run when the player starts.
void RegisterSoundInterrupt();

// The card's interrupt, once per block: the next block is the one played,
// acknowledge the DSP, end of interrupt at both controllers, refill.
void SoundInterrupt();
// Mixes blocks until the ring is full up to the block the card plays.
void FillRing();
// Renders one block (or silence after the song's end) into the next block of the ring.
void MixBlock();
// EMS page-map save and restore around the render, through MapSaveHandle.
void SaveEmsMap();
void RestoreEmsMap();

// Each channel's peak in the block the card has just finished (render.h).
const ChannelPeaks& PlayedPeaks();

// Starts the ring: DMA over the whole ring, the indices so that block 1 is the
// first filled and block 0 the first played, the first fill, the card started.
void StartRing();

}  // namespace player
