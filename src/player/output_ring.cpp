// The ring and its interrupt.
#include "player/internal/output_ring.h"

#include <array>
#include <utility>

#include "blaster/irq.h"
#include "blaster/output.h"
#include "blaster/sound_setup.h"
#include "pc/cpu.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "player/internal/control.h"
#include "player/internal/convert_block.h"
#include "player/internal/mix_tables.h"
#include "player/internal/output_buffers.h"
#include "player/internal/placement.h"
#include "player/internal/render.h"
#include "player/internal/ring_geometry.h"
#include "player/internal/sequencer.h"
#include "player/player.h"

namespace player {
namespace {

constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint16_t kMasterCommandPort = 0x20;
constexpr uint16_t kSlaveCommandPort = 0xA0;

bool fillBusy = false;                       // a block is being mixed
BlockTap blockTap;                           // handed every block the card has finished
uint64_t blocksPlayed = 0;                   // since the ring started
// Per ring block: it was filled after the song had ended.
std::array<bool, kMaxBlockCount> filledAfterEnd{};
// Per ring block: each channel's peak while it was mixed.
std::array<ChannelPeaks, kMaxBlockCount> blockPeaks{};

uint8_t NextIndex(uint8_t index) { return uint8_t((index + 1) & (BlockCount - 1)); }

// Half rate doubles every frame in the buffer, so a block and its offset are twice as long there.
uint32_t BufferScale() { return HalfRateMixing ? 2u : 1u; }

// A block with no music in it: the byte the mixer makes of a sum with nothing
// added. (Zero bytes would be the card's lowest level: a block of them before
// the music and after its end is a loud click.)
void FillWithSilence(uint8_t block) {
  pc::FillBytes(pc::Far(DmaBuffer.segment, uint16_t(DmaBuffer.offset + BlockOffsets[block] * BufferScale())),
                OutputTable[kSilentSum], BlockBytes * BufferScale());
}

}  // namespace

void RegisterSoundInterrupt() {
  SoundInterruptHandler = pc::RegisterNative("player sound interrupt", [](pc::Regs&) { SoundInterrupt(); });
}

void SaveEmsMap() {
  EmsMapSaveFailed = true;
  pc::Regs r;
  r.ax = 0x4700;
  r.dx = MapSaveHandle;
  pc::Int(0x67, r);
  if (r.ah() == 0) EmsMapSaveFailed = false;
}

void RestoreEmsMap() {
  if (EmsMapSaveFailed) return;
  pc::Regs r;
  r.ax = 0x4800;
  r.dx = MapSaveHandle;
  pc::Int(0x67, r);
}

void MixBlock() {
  fillBusy = true;
  if (SongOver) {
    FillIndex = NextIndex(FillIndex);
    FillWithSilence(FillIndex);
    filledAfterEnd[FillIndex] = true;
    blockPeaks[FillIndex] = {};
  } else {
    if (UseEms) SaveEmsMap();
    RenderBlock();
    if (UseEms) RestoreEmsMap();
    FillIndex = NextIndex(FillIndex);
    const uint32_t offset = BlockOffsets[FillIndex] * BufferScale();
    ConvertWords(pc::Ptr(MixAccumulator), BlockBytes, pc::Ptr(DmaBuffer) + offset, blaster::SoundSetup.StereoOutput,
                 HalfRateMixing);
    filledAfterEnd[FillIndex] = false;
    blockPeaks[FillIndex] = RenderedPeaks;
  }
  fillBusy = false;
}

void FillRing() {
  if (blaster::SoundSetup.SixteenBitOutput) return;   // the player makes no 16-bit sound
  do {
    MixBlock();
  } while (FillIndex != PlayIndex);
}

void SoundInterrupt() {
  PlayIndex = NextIndex(PlayIndex);
  if (blockTap) {
    const uint32_t bytes = BlockBytes * BufferScale();
    const uint8_t* block = pc::Ptr(DmaBuffer) + BlockOffsets[PlayIndex] * BufferScale();
    blockTap(PlayedBlock{std::span<const uint8_t>(block, bytes), filledAfterEnd[PlayIndex], blocksPlayed});
  }
  ++blocksPlayed;
  blaster::AcknowledgeDsp();
  pc::Out(kSlaveCommandPort, kEndOfInterrupt);
  pc::Out(kMasterCommandPort, kEndOfInterrupt);
  FillRing();
}

void StartRing() {
  const uint32_t ringBytes = uint32_t(BlockCount) * BlockBytes * BufferScale();
  blaster::ProgramDma(DmaBuffer.segment, DmaBuffer.offset, uint16_t(ringBytes), true);
  SongOver = false;
  blockPeaks.fill({});
  PlayIndex = uint8_t(BlockCount - 1);
  FillIndex = BlockCount;   // not BlockCount - 1: the first block filled is block 1
  if (!blaster::SoundSetup.SixteenBitOutput) FillWithSilence(0);   // the block the card plays first
  FillRing();
  // A song shorter than the ring ends within its first fill; those blocks
  // still count as the song's.
  filledAfterEnd.fill(false);
  blocksPlayed = 0;
  blaster::StartAutoInitOutput(uint16_t(BlockBytes * BufferScale()));
}


void SetBlockTap(BlockTap tap) { blockTap = std::move(tap); }

const ChannelPeaks& PlayedPeaks() { return blockPeaks[PlayIndex & (kMaxBlockCount - 1)]; }

}  // namespace player
