// LoadModule: the header, the order list and the parapointers, then one
// forward pass that serves whichever of the next pattern, the next instrument
// header and the next sample lies first in the file, and, when samples had to
// wait for the EMS reservation, a second pass for them.
#include "player/internal/loader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "ems/ems.h"
#include "player/internal/control.h"
#include "player/internal/dos_memory.h"
#include "player/internal/instrument.h"
#include "player/internal/load_items.h"
#include "player/internal/module.h"
#include "player/internal/module_file.h"
#include "player/internal/placement.h"
#include "player/internal/s3m_header.h"
#include "player/internal/sequencer.h"
#include "player/player.h"
#include "rt/runtime.h"

namespace player {
namespace {

constexpr uint32_t kEmptyCursor = 0x7FFFFFFF;

pc::FarPtr loadScratch{};
std::vector<uint16_t> instrumentPointers;
std::vector<uint16_t> patternPointers;

// Reads count bytes through the skip buffer into host memory.
bool ReadToHost(uint8_t* to, uint16_t count) {
  if (count == 0) return true;
  if (!ReadBytes(SkipBuffer(), count)) return false;
  std::memcpy(to, pc::Ptr(SkipBuffer()), count);
  return true;
}

bool ReadWords(std::vector<uint16_t>& words, uint16_t count) {
  words.assign(count, 0);
  std::vector<uint8_t> bytes(count * 2u);
  if (!ReadToHost(bytes.data(), uint16_t(count * 2))) return false;
  for (uint16_t i = 0; i < count; ++i) words[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return true;
}

PlayerError ReadOrders() {
  const uint16_t count = ModuleInfo.OrderCount;
  if (!ReadToHost(OrderList.data(), count)) return kFileCorrupt;
  bool playable = false;
  for (uint16_t i = 0; i < count; ++i) playable = playable || OrderList[i] < kOrderSkip;
  // Entries 100..253 name no pattern of the table: the sequencer passes them
  // as patterns that were not loaded.
  return playable ? kNoError : kNothingToPlay;
}

PlayerError ReadModuleStart(std::string_view name) {
  if (!OpenModuleFile(name)) return kCannotOpen;
  std::array<uint8_t, kHeaderBytes> header;
  if (!ReadToHost(header.data(), kHeaderBytes)) return kWrongFormat;
  if (PlayerError e = TakeModuleHeader(header)) return e;
  if (PlayerError e = ReadOrders()) return e;
  if (!ReadWords(instrumentPointers, ModuleInfo.InstrumentCount)) return kFileCorrupt;
  if (!ReadWords(patternPointers, ModuleInfo.PatternCount)) return kFileCorrupt;
  CloseModuleFile();

  ModuleInfo.PatternBytes = uint16_t(ModuleInfo.ChannelCount * kBytesPerChannel);
  if (UseEms) ReservePatternPages();
  pc::FillBytes(pc::Far(InstrumentTableSegment, 0), 0, kInstrumentTableBytes);
  if (!ReopenModuleFile()) return kFileCorrupt;
  if (!DosAlloc(loadScratch, kLoadScratchBytes)) return kNotEnoughMemory;
  return kNoError;
}

bool EscapePressed() {
  bool escape = false;
  if (rt::KeyPressed()) escape = rt::ReadKey() == kEscapeKey;
  return escape;
}

void ReportEscape() {
  rt::WriteLn(" Somethings going wrong with loading ? Or why do you pressed <ESC> ?");
  rt::WriteLn(" If loading error - please report me.");
}

// The merge loop. Sets `deferred` when samples must wait for a second pass.
PlayerError ReadInFileOrder(bool& deferred) {
  uint32_t patternCursor = kEmptyCursor, instrumentCursor = kEmptyCursor, sampleCursor = kEmptyCursor;
  size_t nextPattern = 0;    // index of the pattern the cursor holds, or will take next
  size_t nextInstrument = 0; // instrument number - 1, likewise
  size_t nextSample = 0;     // index into SampleList, likewise
  size_t patternIndex = 0, instrumentNumber = 0, sampleIndex = 0;
  bool allHeadersRead = false;
  bool firstSample = true;
  deferred = false;

  for (;;) {
    bool cursorsEmpty = patternCursor == kEmptyCursor && instrumentCursor == kEmptyCursor &&
                        sampleCursor == kEmptyCursor;
    if (cursorsEmpty && nextPattern == patternPointers.size() && nextInstrument == instrumentPointers.size() &&
        nextSample == SampleList.size()) {
      return kNoError;
    }
    if (patternCursor == kEmptyCursor && nextPattern < patternPointers.size()) {
      patternIndex = nextPattern;
      patternCursor = patternPointers[nextPattern++];
    }
    if (instrumentCursor == kEmptyCursor && nextInstrument < instrumentPointers.size()) {
      instrumentNumber = nextInstrument + 1;
      instrumentCursor = instrumentPointers[nextInstrument++];
    }
    if (sampleCursor == kEmptyCursor && nextSample < SampleList.size()) {
      sampleIndex = nextSample;
      sampleCursor = SampleList[nextSample++];
    }

    PlayerError e = kNoError;
    if (patternCursor < instrumentCursor && patternCursor < sampleCursor) {
      e = LoadPattern(int(patternIndex), patternCursor, loadScratch);
      patternCursor = kEmptyCursor;
    } else if (instrumentCursor < sampleCursor) {
      e = LoadInstrumentHeader(int(instrumentNumber), instrumentCursor);
      instrumentCursor = kEmptyCursor;
      allHeadersRead = instrumentNumber + 1 > ModuleInfo.InstrumentCount;
    } else {
      if (sampleCursor > 0 && !deferred) {
        if (UseEms && !allHeadersRead) {
          deferred = true;
        } else {
          if (UseEms && firstSample) {
            ReserveSamplePages();
            firstSample = false;
          }
          e = LoadSampleData(int(sampleIndex + 1), sampleCursor);
        }
      }
      sampleCursor = kEmptyCursor;
    }
    if (e != kNoError) return e;

    if (EscapePressed()) {
      ReportEscape();
      return kLoadCancelled;
    }
  }
}

PlayerError ReadDeferredSamples() {
  if (!ReopenModuleFile()) return kFileCorrupt;
  ReserveSamplePages();
  for (size_t i = 0; i < SampleList.size(); ++i) {
    if (SampleList[i] == 0) continue;
    if (PlayerError e = LoadSampleData(int(i + 1), SampleList[i])) return e;
  }
  return kNoError;
}

PlayerError ReadModule(std::string_view name) {
  if (PlayerError e = ReadModuleStart(name)) return e;
  bool deferred = false;
  if (PlayerError e = ReadInFileOrder(deferred)) return e;
  if (UseEms && deferred) return ReadDeferredSamples();
  return kNoError;
}

// Closes the file and gives the scratch back; the skip buffer stays for the
// handles' names.
void EndLoad() {
  CloseModuleFile();
  if (!loadScratch.IsNull()) DosFree(loadScratch);
  SampleList.clear();
}

}  // namespace

bool LoadModule(std::string_view name) {
  FreeModule();
  LoadError = kNoError;
  if (InstrumentTableSegment == 0) {
    LoadError = kNotEnoughMemory;
    return false;
  }
  NarrowEmsUse();
  ResetPlacement();
  SampleList.clear();
  LoadError = ReadModule(name.substr(0, 255));
  EndLoad();
  if (LoadError != kNoError) {
    ReleaseSkipBuffer();
    ReleaseModuleMemory();
    return false;
  }
  if (ems::EmsVersion >= 4.0) NameEmsHandles(SkipBuffer());
  ReleaseSkipBuffer();
  // The sequencer's global volume; a header's value above 64 would take the
  // channels' volumes beyond the mixer's table.
  GlobalVolume = std::min<uint8_t>(ModuleInfo.GlobalVolume, 64);
  ModuleLoaded = true;
  return true;
}

}  // namespace player
