// The sound card's DSP as a driver talks to it and the emulated card answers:
// the status bit, the reset's answer, the command bytes written to base+0Ch
// and the 16-series' mode byte.
#pragma once
#include <cstdint>

namespace pc::dsp {

constexpr uint8_t kStatusBit = 0x80;     // write status: busy; read status: a byte waits
constexpr uint8_t kResetAnswer = 0xAA;   // read after a reset

constexpr uint8_t kDirectOutput = 0x10;        // one sample byte follows
constexpr uint8_t kSetTimeConstant = 0x40;     // the time constant follows
constexpr uint8_t kSetOutputRate = 0x41;       // the 16-series: the rate in Hz, high byte first
constexpr uint8_t kSetBlockSize = 0x48;        // units − 1 follow, low byte first
constexpr uint8_t kAutoInitOutput = 0x1C;      // 8-bit auto-init output
constexpr uint8_t kHighSpeedAutoInit = 0x90;   // 8-bit high-speed auto-init output
constexpr uint8_t kHighSpeedSingle = 0x91;     // 8-bit high-speed single-cycle output
constexpr uint8_t kOutput16Bit = 0xB6;         // the 16-series: mode byte, units − 1, low byte first
constexpr uint8_t kOutput8Bit = 0xC6;          // the same for 8-bit units
constexpr uint8_t kHalt8Bit = 0xD0;
constexpr uint8_t kSpeakerOn = 0xD1;
constexpr uint8_t kSpeakerOff = 0xD3;
constexpr uint8_t kContinue8Bit = 0xD4;
constexpr uint8_t kHalt16Bit = 0xD5;
constexpr uint8_t kContinue16Bit = 0xD6;
constexpr uint8_t kExitAutoInit16Bit = 0xD9;   // after the block
constexpr uint8_t kExitAutoInit8Bit = 0xDA;
constexpr uint8_t kVersion = 0xE1;             // two bytes to read: major, minor

// The mode byte of kOutput8Bit and kOutput16Bit.
constexpr uint8_t kModeSigned = 0x10;
constexpr uint8_t kModeStereo = 0x20;

}  // namespace pc::dsp
