// The read-only view of the loaded module: its values, orders, cells,
// instruments and where its patterns and samples lie.
#include <algorithm>
#include <string>

#include "ems/ems.h"
#include "pc/memory.h"
#include "player/internal/instrument.h"
#include "player/internal/module.h"
#include "player/internal/placement.h"
#include "player/player.h"
#include "s3m/s3m_layout.h"

namespace player {
namespace {

// A zero-ended text field of the instrument record, at most `width` bytes.
std::string RecordText(int number, size_t at, size_t width) {
  // A field that fills its whole width has no zero byte, so the width ends the loop as well.
  std::string text;
  for (size_t i = 0; i < width; ++i) {
    const uint8_t c = pc::PeekB(InstrumentSegment(number), uint16_t(at + i));
    if (c == 0) break;
    text += char(c);
  }
  return text;
}

// The page count is not stored with a sample. It is worked out again from the playable length, so
// `playable` has to be the length the sample was placed with.
MemoryPlace SamplePlace(SampleSegmentWord where, uint32_t playable) {
  MemoryPlace place;
  place.word = where;
  place.present = where != 0;
  if (!place.present) return place;
  place.inEms = SampleInEms(where);
  if (place.inEms) {
    place.emsPage = SampleEmsPage(where);
    place.emsPages = SamplePages(playable);
  } else {
    place.segment = where;
  }
  return place;
}

}  // namespace

bool ModuleIsLoaded() { return ModuleLoaded; }

const ModuleInfoRecord& LoadedModule() { return ModuleInfo; }

// A position outside the list reads as the end marker, so a caller walking the orders stops there
// without a check of its own.
uint8_t OrderEntry(int position) {
  return position >= 0 && position < kMaxOrders ? OrderList[size_t(position)] : s3m::kOrderEnd;
}

PatternCell PatternCellAt(int pattern, int row, int channel) {
  // While no module is loaded ChannelCount is 0, so the channel test alone turns every request
  // into an empty cell.
  if (pattern < 0 || pattern >= kMaxPatterns || row < 0 || row >= kRowsPerPattern || channel < 0 ||
      channel >= ModuleInfo.ChannelCount) {
    return kEmptyCell;
  }
  const PatternRef ref = PatternTable[size_t(pattern)];
  if (ref == 0) return kEmptyCell;
  pc::FarPtr start = pc::Far(ref, 0);
  if (PatternInEms(ref)) {
    // The page goes into window 0 of the page frame and stays there; whatever was mapped in that
    // window before is not put back.
    if (!ems::EmsMapPage(PatternHandle, PatternEmsPage(ref), 0)) return kEmptyCell;
    // Slots lie end to end in the page: with 4 channels a pattern takes 1280 bytes, so slot 3
    // starts 3840 bytes into the frame.
    start = pc::Far(ems::EmsPageFrame, uint16_t(PatternEmsSlot(ref) * ModuleInfo.PatternBytes));
  }
  // Cells are stored row by row. With 4 channels, row 2 of channel 1 is cell 2 x 4 + 1 = 9, which
  // starts at byte 45.
  const uint8_t* cell = pc::Ptr(start) + (size_t(row) * ModuleInfo.ChannelCount + size_t(channel)) * kCellBytes;
  return PatternCell{cell[0], cell[1], cell[2], cell[3], cell[4]};
}

// Only decodes the table's word and maps nothing, so unlike PatternCellAt it leaves the page frame
// alone.
MemoryPlace PatternPlace(int pattern) {
  MemoryPlace place;
  if (pattern < 0 || pattern >= kMaxPatterns) return place;
  const PatternRef ref = PatternTable[size_t(pattern)];
  place.word = ref;
  place.present = ref != 0;
  if (!place.present) return place;
  place.inEms = PatternInEms(ref);
  if (place.inEms) {
    place.emsPage = PatternEmsPage(ref);
    place.emsSlot = PatternEmsSlot(ref);
  } else {
    place.segment = ref;
  }
  return place;
}

EmsHandles ModuleEmsHandles() {
  return EmsHandles{PatternHandleAllocated, PatternHandle, MapSaveHandle, SampleHandleAllocated, SampleHandle};
}

InstrumentView Instrument(int number) {
  InstrumentView view;
  if (number < 1 || number > kMaxInstruments || InstrumentTableSegment == 0) return view;
  namespace at = s3m::instrument;
  view.type = InstrumentType(number);
  view.name = RecordText(number, at::kName, at::kNameBytes);
  view.fileName = RecordText(number, at::kFileName, at::kFileNameBytes);
  view.length = InstrumentLength(number);
  view.loopBegin = InstrumentLoopBegin(number);
  view.loopEnd = InstrumentLoopEnd(number);
  view.looped = InstrumentLooped(number);
  view.playable = PlayableLength(number);
  view.volume = pc::PeekB(InstrumentSegment(number), at::kVolume);
  view.c2Speed = pc::PeekD(InstrumentSegment(number), at::kC2Speed);
  // Needs `playable` filled in above, since the sample's page count comes from it.
  view.sample = SamplePlace(InstrumentSampleSegment(number), view.playable);
  return view;
}

}  // namespace player
