// The sound card's ports: the DSP (reset, read data, write command, status)
// and, on the cards that have one, the mixer chip. DMA output itself is
// card_playback.cpp's.
#include <array>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

#include "pc/dsp_protocol.h"
#include "pc/internal/card_parts.h"
#include "pc/internal/device.h"
#include "pc/port_map.h"
#include "pc/ports.h"

namespace pc {
namespace {

// The DSP answers a reset after this long (the card's books ask programs to
// allow 100 µs).
constexpr Time kResetAnswerDelay = 30 * kMicrosecond;
// After each byte written the DSP is busy this long: a program sees it on
// its next status read or two.
constexpr Time kCommandBusyTime = 2 * kMicrosecond;
constexpr uint8_t kStatusRest = 0x7F;  // the other status bits read as set

SoundCardConfig fitted;               // what is fitted, where
bool resetHeld = false;              // base+6 was last written with bit 0 set
EventId resetAnswerEvent = 0;        // the pending AAh answer, or 0
bool resetting = false;              // between the reset and its answer: commands are lost
Time busyUntil = 0;                  // the write status shows busy before this time
std::deque<uint8_t> readQueue;       // bytes the DSP has for base+0Ah
uint8_t lastRead = 0;                // base+0Ah with the queue empty
uint8_t command = 0;                 // the command whose argument bytes are coming
std::vector<uint8_t> arguments;      // those received so far
size_t argumentsWanted = 0;          // how many the command takes; 0 = next byte is a command
uint8_t timeConstant = 0;            // last 40h value
uint16_t outputRate = 22050;         // last 41h value, Hz (16-series)
bool rateBySampleRate = false;       // 41h came after the last 40h
uint32_t blockBytes = 0x800;         // 48h's length, in units
std::array<uint8_t, 256> mixer{};    // the mixer chip's registers
uint8_t mixerIndex = 0;              // selected by base+4

bool HasMixer() { return fitted.type == SoundCardType::SbPro || fitted.type == SoundCardType::Sb16; }
bool Is16Series() { return fitted.type == SoundCardType::Sb16; }

void ResetMixer() {
  mixer.fill(0);
  mixer[kMixerOutputRegister] = 0x11;   // mono, filter on (bits 0 and 4 read as set)
}

// The commands this card's DSP acts on, with the argument bytes that follow
// each. A byte that is no command of its own is taken and dropped, as the
// DSP of that version does; its would-be arguments then count as commands.
std::optional<size_t> ArgumentsOf(uint8_t cmd) {
  switch (cmd) {
    case dsp::kDirectOutput: case dsp::kSetTimeConstant:
      return 1;
    case dsp::kSetBlockSize:
      return 2;
    case dsp::kSetOutputRate:
      return Is16Series() ? std::optional<size_t>(2) : std::nullopt;
    case dsp::kOutput16Bit: case dsp::kOutput8Bit:
      return Is16Series() ? std::optional<size_t>(3) : std::nullopt;
    case dsp::kAutoInitOutput: case dsp::kHighSpeedAutoInit: case dsp::kHighSpeedSingle:
    case dsp::kHalt8Bit: case dsp::kHalt16Bit: case dsp::kContinue8Bit: case dsp::kContinue16Bit:
    case dsp::kExitAutoInit16Bit: case dsp::kExitAutoInit8Bit: case dsp::kSpeakerOn: case dsp::kSpeakerOff:
    case dsp::kVersion:
      return 0;
    default:
      return std::nullopt;
  }
}

// The rate of the next transfer: the time constant counts microseconds per
// byte, interleaved channels included; the 16-series rate counts frames.
void SetRate(card::Transfer& t) {
  int channels = t.stereo ? 2 : 1;
  if (rateBySampleRate) {
    t.rateNumerator = outputRate == 0 ? 1 : outputRate;
    t.rateDenominator = 1;
  } else {
    t.rateNumerator = 1'000'000;
    t.rateDenominator = uint64_t(256 - timeConstant) * uint64_t(channels);
  }
}

void StartOldOutput(bool autoInit) {
  card::Transfer t;
  t.autoInit = autoInit;
  t.blockUnits = blockBytes;
  t.stereo = HasMixer() && (mixer[kMixerOutputRegister] & kMixerStereoBit);
  SetRate(t);
  card::StartTransfer(t);
}

void Start16SeriesOutput(bool sixteenBit, uint8_t mode, uint32_t length) {
  card::Transfer t;
  t.sixteenBit = sixteenBit;
  t.autoInit = true;
  t.blockUnits = length;
  t.stereo = (mode & dsp::kModeStereo) != 0;
  t.signedData = (mode & dsp::kModeSigned) != 0;
  SetRate(t);
  card::StartTransfer(t);
}

void Execute() {
  const std::vector<uint8_t>& a = arguments;
  switch (command) {
    case dsp::kDirectOutput:   // one sample: too short to hear, nothing is played
      break;
    case dsp::kSetTimeConstant:
      timeConstant = a[0];
      rateBySampleRate = false;
      break;
    case dsp::kSetOutputRate:
      outputRate = uint16_t(a[0] << 8 | a[1]);
      rateBySampleRate = true;
      break;
    case dsp::kSetBlockSize:
      blockBytes = uint32_t(a[0] | a[1] << 8) + 1;
      break;
    case dsp::kAutoInitOutput: case dsp::kHighSpeedAutoInit:
      StartOldOutput(true);
      break;
    case dsp::kHighSpeedSingle:
      StartOldOutput(false);
      break;
    case dsp::kOutput8Bit: case dsp::kOutput16Bit:
      Start16SeriesOutput(command == dsp::kOutput16Bit, a[0], uint32_t(a[1] | a[2] << 8) + 1);
      break;
    case dsp::kHalt8Bit: case dsp::kHalt16Bit:
      card::PauseTransfer();
      break;
    case dsp::kContinue8Bit: case dsp::kContinue16Bit:
      card::ContinueTransfer();
      break;
    case dsp::kExitAutoInit16Bit: case dsp::kExitAutoInit8Bit:
      card::EndAfterThisBlock(command == dsp::kExitAutoInit16Bit);
      break;
    case dsp::kSpeakerOn: case dsp::kSpeakerOff:
      card::SetSpeaker(command == dsp::kSpeakerOn);
      break;
    case dsp::kVersion:
      readQueue.push_back(uint8_t(DspVersion(fitted.type) >> 8));
      readQueue.push_back(uint8_t(DspVersion(fitted.type)));
      break;
  }
}

void WriteCommand(uint8_t value) {
  busyUntil = Now() + kCommandBusyTime;
  if (resetting || resetHeld) return;
  if (argumentsWanted == 0) {
    const std::optional<size_t> wanted = ArgumentsOf(value);
    if (!wanted) return;
    command = value;
    arguments.clear();
    argumentsWanted = *wanted;
  } else {
    arguments.push_back(value);
  }
  if (arguments.size() == argumentsWanted) {
    argumentsWanted = 0;
    Execute();
  }
}

// Writing 1 to base+6 holds the DSP in reset; writing 0 lets it go, and it
// answers AAh a little later. Everything it was doing stops.
void WriteReset(uint8_t value) {
  bool hold = (value & 1) != 0;
  if (hold) {
    resetHeld = true;
    card::StopTransfer();
    readQueue.clear();
    argumentsWanted = 0;
    if (resetAnswerEvent != 0) Cancel(resetAnswerEvent);
    resetAnswerEvent = 0;
    return;
  }
  if (!resetHeld) return;
  resetHeld = false;
  resetting = true;
  resetAnswerEvent = Schedule(Now() + kResetAnswerDelay, [] {
    resetAnswerEvent = 0;
    resetting = false;
    timeConstant = 0;
    rateBySampleRate = false;
    blockBytes = 0x800;
    readQueue.push_back(dsp::kResetAnswer);
  });
}

uint8_t ReadData() {
  if (!readQueue.empty()) {
    lastRead = readQueue.front();
    readQueue.pop_front();
  }
  return lastRead;
}

uint8_t ReadWriteStatus() {
  bool busy = resetting || resetHeld || Now() < busyUntil;
  return uint8_t(kStatusRest | (busy ? dsp::kStatusBit : 0));
}

uint8_t ReadReadStatus() {
  card::AcknowledgeIrq(false);
  return uint8_t(kStatusRest | (readQueue.empty() ? 0 : dsp::kStatusBit));
}

void WriteMixer(uint16_t port, uint8_t value) {
  if (port == fitted.port + kMixerIndexOffset) {
    mixerIndex = value;
  } else if (mixerIndex == 0x00) {   // any write to register 0 resets the mixer
    ResetMixer();
  } else {
    mixer[mixerIndex] = value;
  }
}

uint8_t ReadMixer(uint16_t port) {
  return port == fitted.port + kMixerIndexOffset ? mixerIndex : mixer[mixerIndex];
}

}  // namespace

void InstallSoundCard(const Config& config) {
  fitted = config.soundCard;
  resetHeld = false;
  resetAnswerEvent = 0;
  resetting = false;
  busyUntil = 0;
  readQueue.clear();
  lastRead = 0;
  command = 0;
  arguments.clear();
  argumentsWanted = 0;
  timeConstant = 0;
  outputRate = 22050;
  rateBySampleRate = false;
  blockBytes = 0x800;
  ResetMixer();
  mixerIndex = 0;
  card::InstallPlayback(fitted);
  if (fitted.type == SoundCardType::None) return;

  uint16_t base = fitted.port;
  if (HasMixer()) ClaimPorts(uint16_t(base + kMixerIndexOffset), 2, ReadMixer, WriteMixer);
  ClaimPort(uint16_t(base + kDspResetOffset), {}, [](uint16_t, uint8_t v) { WriteReset(v); });
  ClaimPort(uint16_t(base + kDspReadDataOffset), [](uint16_t) { return ReadData(); }, {});
  ClaimPort(uint16_t(base + kDspWriteOffset), [](uint16_t) { return ReadWriteStatus(); },
            [](uint16_t, uint8_t v) { WriteCommand(v); });
  ClaimPort(uint16_t(base + kDspReadStatusOffset), [](uint16_t) { return ReadReadStatus(); }, {});
  if (Is16Series()) {
    ClaimPort(uint16_t(base + kDspAck16Offset), [](uint16_t) {
      card::AcknowledgeIrq(true);
      return uint8_t(0xFF);
    }, {});
  }
}

uint16_t DspVersion(SoundCardType type) {
  switch (type) {
    case SoundCardType::Sb1: return 0x0105;
    case SoundCardType::Sb2: return 0x0201;
    case SoundCardType::SbPro: return 0x0302;
    case SoundCardType::Sb16: return 0x0405;
    default: return 0;
  }
}

uint8_t BlasterTypeNumber(SoundCardType type) {
  switch (type) {
    case SoundCardType::Sb1: return kCardTypeSb1;
    case SoundCardType::Sb2: return kCardTypeSb2;
    case SoundCardType::SbPro: return kCardTypeSbPro2;
    case SoundCardType::Sb16: return kCardTypeSb16;
    default: return kCardTypeNone;
  }
}

std::string BlasterFor(const SoundCardConfig& c) {
  if (c.type == SoundCardType::None) return "";
  char text[48];
  std::snprintf(text, sizeof text, "A%X I%d D%d", c.port, c.irq, c.dma8);
  std::string value = text;
  if (c.type == SoundCardType::Sb16) value += " H" + std::to_string(c.dma16);
  return value + " T" + std::to_string(BlasterTypeNumber(c.type));
}

}  // namespace pc
