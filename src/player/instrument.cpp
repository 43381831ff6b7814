// Reading the instrument records in the InstrumentTable block.
#include "player/internal/instrument.h"

namespace player {

namespace f = instrument_field;

// Reads and writes fields straight in the DOS-memory records, so the table must be allocated first
// and numbers run from 1 to 100.
uint8_t InstrumentType(int number) { return pc::PeekB(InstrumentSegment(number), f::kType); }

// Meaningful only once the file's low parapointer word at this offset has been replaced by a
// place.
SampleSegmentWord InstrumentSampleSegment(int number) {
  return pc::PeekW(InstrumentSegment(number), f::kSampleSegment);
}

void SetInstrumentSampleSegment(int number, SampleSegmentWord where) {
  pc::PokeW(InstrumentSegment(number), f::kSampleSegment, where);
}

uint32_t InstrumentLength(int number) { return pc::PeekD(InstrumentSegment(number), f::kLength); }
uint32_t InstrumentLoopBegin(int number) { return pc::PeekD(InstrumentSegment(number), f::kLoopBegin); }
uint32_t InstrumentLoopEnd(int number) { return pc::PeekD(InstrumentSegment(number), f::kLoopEnd); }

bool InstrumentLooped(int number) {
  return (pc::PeekB(InstrumentSegment(number), f::kFlags) & kLoopedFlag) != 0;
}

// With length 9000 and loop end 6000, a looped sample gives 6000, an unlooped one 9000.
uint32_t PlayableLength(int number) {
  return InstrumentLooped(number) ? InstrumentLoopEnd(number) : InstrumentLength(number);
}

}  // namespace player
