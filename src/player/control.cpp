// The player's start-up, module release and exit procedure.
#include "player/internal/control.h"

#include "blaster/dsp.h"
#include "blaster/irq.h"
#include "blaster/output.h"
#include "ems/ems.h"
#include "pc/cpu.h"
#include "player/internal/channel.h"
#include "player/internal/dos_memory.h"
#include "player/internal/effects.h"
#include "player/internal/instrument.h"
#include "player/internal/mix_tables.h"
#include "player/internal/module.h"
#include "player/internal/output_buffers.h"
#include "player/internal/output_ring.h"
#include "player/internal/placement.h"
#include "player/internal/sequencer.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "vga/screen.h"

namespace player {
namespace {

rt::ExitProcedure savedExitProc = nullptr;

[[noreturn]] void NoDosMemory() {
  vga::SetVideoMode(vga::kTextMode);
  rt::WriteLn(" Hey D3I-Zuvevi needs some DOSmem (programmers info: lower PAS-heap !) ");
  rt::Halt(kNoDosMemoryExitCode);
}

}  // namespace

void InitPlayer() {
  Cpu386 = Is386();
  RegisterSoundInterrupt();
  BuildWaveTables();
  ResetSequencer();
  SetPassLimit(0);
  SetBlockTap({});
  MeterChannels = false;
  MutedChannels.fill(false);
  OutputBuffersAllocated = false;
  DeviceReady = false;
  savedExitProc = rt::ExitProc;
  rt::ExitProc = PlayerExit;
  VolumeTable = DmaBuffer = DmaBlock = MixAccumulator = {};
  OutputRate = MixRate = kDefaultRate;
  LoopSong = false;
  SongEndRule = 0;
  OrderPosition = 0;
  LoadError = kNoError;
  PlaybackError = kNoError;
  UseEms = ems::EmsPresent;
  ModuleLoaded = false;
  ModuleInfo = {};
  OrderList.fill(0);
  Channels = {};
  ResetPlacement();

  InstrumentTableSegment = 0;
  pc::FarPtr table{};
  if (!DosAlloc(table, kInstrumentTableBytes)) NoDosMemory();
  InstrumentTableSegment = table.segment;
  // Whole records, not only the types: DOS hands the block out as it was
  // left, and a load that fails before it reads a header releases every
  // record's sample place.
  pc::FillBytes(table, 0, kInstrumentTableBytes);
  PatternTable.fill(0);
  BlocksPerSecond = 70;
  HalfRateMixing = false;
}

void FreeModule() {
  if (!ModuleLoaded) return;
  ReleaseModuleMemory();
  ModuleLoaded = false;
}

bool Is386() {
  constexpr uint16_t kIoplAndNestedTask = 0x7000;
  return (pc::LoadAndReadFlags(kIoplAndNestedTask) & kIoplAndNestedTask) != 0;
}

// Whatever part of the output was started, and whatever end this is (a
// normal one, a fatal error, a run-time error inside the sound interrupt).
void PlayerExit() {
  blaster::StopDsp();
  blaster::SpeakerOff();
  if (ModuleLoaded) FreeModule();
  if (OutputBuffersAllocated) {
    FreeOutputBuffers();
  } else {
    blaster::RemoveSoundIrq();
  }
  rt::ExitProc = savedExitProc;
}

}  // namespace player
