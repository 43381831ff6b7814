// The InstrumentTable: 100 records of 80 bytes in one DOS block, record n - 1
// for instrument n, each at offset 0 of its own segment (5 paragraphs apart),
// laid out as the file's instrument header with word 14 holding the sample's
// place (SampleSegment) instead of its file position.
#pragma once
#include <cstdint>

#include "pc/memory.h"
#include "player/internal/module.h"

namespace player {

constexpr uint16_t kInstrumentRecordBytes = 80;
constexpr uint16_t kInstrumentRecordParagraphs = kInstrumentRecordBytes / 16;
constexpr uint32_t kInstrumentTableBytes = kMaxInstruments * kInstrumentRecordBytes;

// Field offsets within a record.
namespace instrument_field {
constexpr uint16_t kType = 0;                // 1: sampled; other values have no sample data
constexpr uint16_t kSampleHigh = 13;         // high byte of the file's 24-bit sample parapointer
constexpr uint16_t kSampleSegment = 14;      // word: SampleSegment once loaded (file: low word)
constexpr uint16_t kLength = 16;             // dword, bytes
constexpr uint16_t kLoopBegin = 20;          // dword
constexpr uint16_t kLoopEnd = 24;            // dword
constexpr uint16_t kVolume = 28;             // 0..64
constexpr uint16_t kPacking = 30;            // 0: unpacked
constexpr uint16_t kFlags = 31;              // bit 0: looped
constexpr uint16_t kC2Speed = 32;            // dword, Hz; the low word is used
}  // namespace instrument_field

constexpr uint8_t kSampledInstrument = 1;
constexpr uint8_t kLoopedFlag = 0x01;

// Segment of the DOS block holding the table; 0 before InitPlayer.
inline uint16_t InstrumentTableSegment = 0;

// Segment at which the record of instrument n (1..100) begins.
inline uint16_t InstrumentSegment(int number) {
  return uint16_t(InstrumentTableSegment + kInstrumentRecordParagraphs * (number - 1));
}

// Where a sample lies (SampleSegment): 0 none; 0001h..EFFFh the segment of a
// DOS block; F000h and above in EMS, the low 12 bits its first logical page
// in SampleHandle.
using SampleSegmentWord = uint16_t;
constexpr SampleSegmentWord kEmsSampleBase = 0xF000;
constexpr bool SampleInEms(SampleSegmentWord s) { return s >= kEmsSampleBase; }
constexpr uint16_t SampleEmsPage(SampleSegmentWord s) { return uint16_t(s & 0x0FFF); }

// Fields of instrument n as the loader and the sequencer read them.
uint8_t InstrumentType(int number);
SampleSegmentWord InstrumentSampleSegment(int number);
void SetInstrumentSampleSegment(int number, SampleSegmentWord where);
uint32_t InstrumentLength(int number);
uint32_t InstrumentLoopBegin(int number);
uint32_t InstrumentLoopEnd(int number);
bool InstrumentLooped(int number);
// Bytes the sample plays up to: the loop end when looped, else the length.
uint32_t PlayableLength(int number);

}  // namespace player
