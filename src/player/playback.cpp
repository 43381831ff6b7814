// The start of playback, in the order the card needs it: the interrupt
// hooked, the output set up, the format and the tables, the sequencer at its
// start, then the ring.
#include "player/player.h"

#include <algorithm>

#include "blaster/irq.h"
#include "blaster/output.h"
#include "blaster/sound_setup.h"
#include "player/internal/control.h"
#include "player/internal/dos_memory.h"
#include "player/internal/mix_tables.h"
#include "player/internal/module.h"
#include "player/internal/output_buffers.h"
#include "player/internal/output_ring.h"
#include "player/internal/ring_geometry.h"
#include "player/internal/sequencer.h"

namespace player {

namespace {

// The rate the card plays: the channels step at it (or at half of it) and the
// ring is shaped for it.
void UseOutputRate(uint16_t rate, bool stereo) {
  OutputRate = rate;
  MixRate = HalfRateMixing ? uint16_t(OutputRate / 2) : OutputRate;
  SetRingGeometry(MixRate, stereo, BlocksPerSecond, HalfRateMixing);
}

}  // namespace

void SetMixRate(uint16_t& rate, bool stereo) {
  bool clampedStereo = stereo;
  blaster::ClampOutputFormat(rate, clampedStereo);
  UseOutputRate(rate, clampedStereo);
}

void SetAmplification(uint8_t amplification) {
  ModuleInfo.Amplification = std::min(amplification, kMaxAmplification);
  BuildOutputTable(blaster::SoundSetup.SixteenBitOutput);
}

bool StartPlayback(bool& stereo, bool& sixteenBit, bool halfRate) {
  PlaybackError = kNoError;
  HalfRateMixing = halfRate;
  stereo = stereo && blaster::SoundSetup.StereoCapable;
  sixteenBit = sixteenBit && blaster::SoundSetup.SixteenBitCapable;
  if (!DeviceReady) {
    PlaybackError = kNoSoundDevice;
    return false;
  }
  if (!ModuleLoaded) {
    PlaybackError = kNoModule;
    return false;
  }
  // Without its blocks the start would build its tables at 0000:0000.
  if (!OutputBuffersAllocated) {
    PlaybackError = kNotEnoughMemory;
    return false;
  }
  blaster::InstallSoundIrq(SoundInterruptHandler);
  blaster::SetupOutput(OutputRate, stereo, sixteenBit);
  // The rate the card really plays, as SetupOutput found it on the time
  // constant's grid; clamping it again would lower 22,222 Hz to a card's
  // 22,050 Hz limit, and the music would mix slower than it plays.
  UseOutputRate(OutputRate, blaster::SoundSetup.StereoOutput);
  BuildVolumeTable();
  BuildOutputTable(sixteenBit);
  StartSequencer();
  StartRing();
  return true;
}

void FreeOutputBuffers() {
  blaster::RemoveSoundIrq();
  if (!VolumeTable.IsNull()) DosFree(VolumeTable);
  if (!DmaBlock.IsNull()) DosFree(DmaBlock);
  if (!MixAccumulator.IsNull()) DosFree(MixAccumulator);
  OutputBuffersAllocated = false;
  DmaBuffer = {};
}

}  // namespace player
