// Loading one instrument header, one pattern or one sample's data.
#include "player/internal/load_items.h"

#include <string>

#include "player/internal/instrument.h"
#include "player/internal/loader.h"
#include "player/internal/module.h"
#include "player/internal/module_file.h"
#include "player/internal/pattern_unpack.h"
#include "player/internal/placement.h"
#include "rt/runtime.h"

namespace player {
namespace {

namespace f = instrument_field;

constexpr uint32_t kParagraph = 16;
// Some trackers write a pattern's length word without counting its own two
// bytes; their rows then end up to two bytes past what the word says.
constexpr uint16_t kUncountedLengthBytes = 2;

// A loop that cannot repeat (it ends at or before its begin) plays as no loop,
// and a loop cannot end past the sample's data: the mixer and the guard area
// then never read outside the sample.
void MakeLoopPlayable(int number) {
  uint16_t record = InstrumentSegment(number);
  if (!InstrumentLooped(number)) return;
  uint32_t length = InstrumentLength(number);
  if (InstrumentLoopEnd(number) > length) pc::PokeD(record, f::kLoopEnd, length);
  if (InstrumentLoopEnd(number) <= InstrumentLoopBegin(number)) {
    pc::PokeB(record, f::kFlags, uint8_t(pc::PeekB(record, f::kFlags) & ~kLoopedFlag));
  }
}

}  // namespace

PlayerError LoadInstrumentHeader(int number, uint32_t parapointer) {
  if (!GoToOffset(parapointer * kParagraph)) return kFileCorrupt;
  uint16_t record = InstrumentSegment(number);
  if (!ReadBytes(pc::Far(record, 0), kInstrumentRecordBytes)) {
    // A header cut short leaves the file's bytes in word 14, which the
    // release would take for a DOS block.
    SetInstrumentSampleSegment(number, 0);
    return kFileCorrupt;
  }
  uint32_t samplePointer = uint32_t(pc::PeekB(record, f::kSampleHigh)) << 16 | pc::PeekW(record, f::kSampleSegment);
  // Word 14 means "where the sample is" from here on, for every type: the
  // release reads it.
  SetInstrumentSampleSegment(number, 0);
  if (InstrumentType(number) != kSampledInstrument) {
    SampleList.push_back(0);
    return kNoError;
  }
  if (pc::PeekB(record, f::kPacking) != 0) return kPackedSample;
  MakeLoopPlayable(number);
  SampleList.push_back(samplePointer);
  return kNoError;
}

PlayerError LoadPattern(int index, uint32_t parapointer, pc::FarPtr scratch) {
  if (parapointer == 0) {
    PatternTable[index] = 0;
    return kNoError;
  }
  if (!GoToOffset(parapointer * kParagraph)) return kFileCorrupt;
  pc::FarPtr lengthWord = SkipBuffer();
  if (!ReadBytes(lengthWord, 2)) return kFileCorrupt;
  uint16_t length = pc::PeekW(lengthWord.segment, lengthWord.offset);
  if (length < 2 || length - 2 > kLoadScratchBytes) return kFileCorrupt;
  uint16_t packedBytes = uint16_t(length - 2);
  if (!ReadBytes(scratch, packedBytes)) return kFileCorrupt;

  const uint8_t channels = ModuleInfo.ChannelCount;
  std::span<const uint8_t> packed(pc::Ptr(scratch), packedBytes);
  // Without cells to fill, unpacking only counts the rows that end.
  if (UnpackRows(packed, channels, {}) < kRowsPerPattern) {
    uint16_t room = uint16_t(kLoadScratchBytes - packedBytes);
    uint16_t more = room < kUncountedLengthBytes ? room : kUncountedLengthBytes;
    packedBytes = uint16_t(packedBytes + ReadAvailable(pc::Far(scratch.segment, packedBytes), more));
    packed = std::span<const uint8_t>(pc::Ptr(scratch), packedBytes);
  }

  PatternRef ref = 0;
  pc::FarPtr at{};
  if (!PlacePattern(ref, at)) return kNotEnoughMemory;
  PatternTable[index] = ref;
  std::span<uint8_t> cells(pc::Ptr(at), ModuleInfo.PatternBytes);
  FillEmptyCells(cells);
  UnpackRows(packed, channels, cells);
  AdvancePatternSlot(ref);
  return kNoError;
}

PlayerError LoadSampleData(int number, uint32_t parapointer) {
  uint32_t start = parapointer * kParagraph;
  bool readable = GoToOffset(start);
  uint32_t playable = PlayableLength(number);
  if (playable > kMaxPlayableBytes) return kSampleTooLong;

  SampleSegmentWord where = 0;
  pc::FarPtr at{};
  if (!PlaceSample(playable, where, at)) return kNotEnoughMemory;
  readable = readable && ReadBytes(at, uint16_t(playable));
  SetInstrumentSampleSegment(number, where);
  bool looped = InstrumentLooped(number);
  BuildGuardArea(at, playable, looped, InstrumentLoopBegin(number), ModuleInfo.SignedSamples);
  uint32_t length = InstrumentLength(number);
  // Data behind the loop end never play.
  if (readable && looped && playable < length) readable = SkipBytes(length - playable);
  if (!readable) {
    rt::Write(" Geeee ... (" + rt::FormatInt(int64_t(start) + length) + ")");
    return kFileCorrupt;
  }
  return kNoError;
}

}  // namespace player
