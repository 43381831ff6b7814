// The S3M file's layout, written down once: where the header's and an
// instrument header's fields lie, the packed-pattern format, and the
// little-endian reads and writes of its words. The player's loader, the music
// tool's writer and reader and the tests' module builder all take it from here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace s3m {

// ---- The module header: 96 bytes, then the orders, the instruments'
// parapointers, the patterns' parapointers and, when flagged, 32 pannings.
namespace header {
constexpr size_t kTitle = 0;              // 28 bytes, zero-padded
constexpr size_t kTitleBytes = 28;
constexpr size_t kEndOfText = 28;         // 1Ah
constexpr size_t kFileType = 29;          // kS3mFileType
constexpr size_t kOrderCount = 32;        // words from here on
constexpr size_t kInstrumentCount = 34;
constexpr size_t kPatternCount = 36;
constexpr size_t kFlags = 38;
constexpr size_t kTrackerVersion = 40;
constexpr size_t kSampleFormat = 42;      // 1 signed, 2 unsigned samples
constexpr size_t kSignature = 44;         // "SCRM"
constexpr size_t kGlobalVolume = 48;      // bytes from here on
constexpr size_t kInitialSpeed = 49;
constexpr size_t kInitialTempo = 50;
constexpr size_t kMasterVolume = 51;      // bit 7 stereo, the rest amplification
constexpr size_t kUltraClick = 52;
constexpr size_t kDefaultPanning = 53;    // kPanningPresent: a panning table follows
constexpr size_t kChannelSettings = 64;   // 32 bytes
constexpr size_t kBytes = 96;
}  // namespace header

constexpr uint8_t kEndOfTextByte = 0x1A;
constexpr uint8_t kS3mFileType = 16;
constexpr std::string_view kSignature = "SCRM";
constexpr uint8_t kPanningPresent = 0xFC;
constexpr int kChannelSlots = 32;
constexpr uint8_t kChannelUnused = 0xFF;  // a channel setting: the channel is off
// Order list entries that name no pattern.
constexpr uint8_t kOrderSkip = 0xFE;      // passed over ("+++")
constexpr uint8_t kOrderEnd = 0xFF;       // the song ends here ("---")
constexpr uint16_t kSignedSamples = 1;
constexpr uint16_t kUnsignedSamples = 2;

// ---- An instrument header: 80 bytes at its parapointer.
namespace instrument {
constexpr size_t kType = 0;               // 1 sampled, 0 empty, 2.. adlib
constexpr size_t kFileName = 1;           // 12 bytes
constexpr size_t kFileNameBytes = 12;
constexpr size_t kDataPointerHigh = 13;   // the sample's parapointer: high byte,
constexpr size_t kDataPointerLow = 14;    // then its low word
constexpr size_t kLength = 16;            // dwords from here on
constexpr size_t kLoopBegin = 20;
constexpr size_t kLoopEnd = 24;
constexpr size_t kVolume = 28;            // bytes
constexpr size_t kPacking = 30;
constexpr size_t kFlags = 31;             // bit 0 looped
constexpr size_t kC2Speed = 32;           // dword
constexpr size_t kName = 48;              // 28 bytes
constexpr size_t kNameBytes = 28;
constexpr size_t kSignature = 76;         // "SCRS" for a sampled instrument
constexpr size_t kBytes = 80;
}  // namespace instrument

constexpr uint8_t kSampledInstrument = 1;
constexpr std::string_view kSampleSignature = "SCRS";
constexpr uint8_t kLoopedFlag = 0x01;

// ---- Packed patterns: a length word (counting itself), then per row its
// entries and a zero byte. An entry is a flag byte, the low 5 bits its
// channel, followed by note and instrument (bit 5), volume (bit 6), command
// and info (bit 7).
constexpr int kRowsPerPattern = 64;
constexpr uint8_t kRowEnd = 0;
// A cell's markers: the note byte when there is no note or the note is cut,
// the volume byte when there is no volume, the command byte when there is no
// command (0 also means none).
constexpr uint8_t kNoNote = 0xFF;
constexpr uint8_t kNoteCut = 0xFE;
constexpr uint8_t kNoVolume = 0xFF;
constexpr uint8_t kNoCommand = 0xFF;
constexpr uint8_t kChannelMask = 0x1F;
constexpr uint8_t kNoteAndInstrument = 0x20;
constexpr uint8_t kVolume = 0x40;
constexpr uint8_t kCommandAndInfo = 0x80;

// The bytes that follow an entry's flag byte.
constexpr size_t EntryBytes(uint8_t flag) {
  return ((flag & kNoteAndInstrument) ? 2 : 0) + ((flag & kVolume) ? 1 : 0) + ((flag & kCommandAndInfo) ? 2 : 0);
}

struct PackedEntry {
  uint8_t channel = 0;
  std::optional<uint8_t> note, instrument;   // both or neither
  std::optional<uint8_t> volume;
  std::optional<uint8_t> command, info;      // both or neither
};

// Appends one entry (its flag byte and what the flag announces).
void PackEntry(const PackedEntry& entry, std::vector<uint8_t>& out);

// Reads the entry at `at` (a flag byte that is not kRowEnd) and moves `at`
// past it; nothing, and `at` unmoved, when the entry is cut short by the end.
std::optional<PackedEntry> UnpackEntry(std::span<const uint8_t> packed, size_t& at);

// ---- Little-endian words and parapointers.
constexpr size_t kParagraph = 16;
inline uint16_t Word(std::span<const uint8_t> bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }
inline uint32_t Dword(std::span<const uint8_t> bytes, size_t at) {
  return Word(bytes, at) | uint32_t(Word(bytes, at + 2)) << 16;
}
inline void PutWord(std::span<uint8_t> bytes, size_t at, uint32_t value) {
  bytes[at] = uint8_t(value);
  bytes[at + 1] = uint8_t(value >> 8);
}
inline void PutDword(std::span<uint8_t> bytes, size_t at, uint32_t value) {
  PutWord(bytes, at, value & 0xFFFF);
  PutWord(bytes, at + 2, value >> 16);
}
// Pads `out` with zeros to the next paragraph; the parapointer of its end.
inline uint32_t AlignToParagraph(std::vector<uint8_t>& out) {
  out.resize((out.size() + kParagraph - 1) / kParagraph * kParagraph, 0);
  return uint32_t(out.size() / kParagraph);
}
// An instrument header's sample parapointer (24 bits, high byte first).
inline uint32_t SampleParapointer(std::span<const uint8_t> instrumentHeader) {
  return uint32_t(instrumentHeader[instrument::kDataPointerHigh]) << 16 |
         Word(instrumentHeader, instrument::kDataPointerLow);
}
inline void PutSampleParapointer(std::span<uint8_t> instrumentHeader, uint32_t parapointer) {
  instrumentHeader[instrument::kDataPointerHigh] = uint8_t(parapointer >> 16);
  PutWord(instrumentHeader, instrument::kDataPointerLow, parapointer & 0xFFFF);
}

}  // namespace s3m
