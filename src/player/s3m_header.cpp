// Checking and taking the header.
#include "player/s3m_header.h"

#include <algorithm>
#include <cstring>

#include "player/channel.h"
#include "player/module.h"

namespace player {
namespace {

constexpr int kTitleBytes = 28;
constexpr uint16_t kAmigaLimitsFlag = 0x10;
constexpr uint8_t kChannelDisabled = 0x80;

uint16_t Word(std::span<const uint8_t, kHeaderBytes> h, int at) { return uint16_t(h[at] | (h[at + 1] << 8)); }

}  // namespace

bool TrackerVersionAccepted(uint16_t cwtv) {
  return (cwtv >= 0x1300 && cwtv <= 0x1303) || (cwtv & 0xFF) != 0;
}

double TrackerVersionNumber(uint16_t cwtv) {
  return ((cwtv & 15) * 0.01 + ((cwtv >> 4) & 15)) * 0.1 + ((cwtv >> 8) & 15);
}

uint8_t ChannelTypeOf(uint8_t setting) { return uint8_t(((setting & 0x1F) >> 3) + 1); }

PlayerError TakeModuleHeader(std::span<const uint8_t, kHeaderBytes> h) {
  if (h[29] != kS3mFileType) return kWrongFormat;
  if (std::memcmp(&h[44], "SCRM", 4) != 0) return kWrongFormat;
  uint16_t cwtv = Word(h, 40);
  if (!TrackerVersionAccepted(cwtv)) return kWrongFormat;

  ModuleInfoRecord& m = ModuleInfo;
  auto titleEnd = std::find(h.begin(), h.begin() + kTitleBytes, uint8_t(0));
  m.Title.assign(h.begin(), titleEnd);
  m.OrderCount = Word(h, 32);
  m.InstrumentCount = Word(h, 34);
  m.PatternCount = Word(h, 36);
  m.AmigaLimits = (Word(h, 38) & kAmigaLimitsFlag) != 0;
  m.TrackerVersion = TrackerVersionNumber(cwtv);
  uint16_t sampleFormat = Word(h, 42);
  m.SignedSamples = sampleFormat == 1;
  if (sampleFormat != 1 && sampleFormat != 2) return kWrongFormat;
  m.GlobalVolume = h[48];
  m.InitialSpeed = h[49];
  m.InitialTempo = h[50];
  m.Amplification = h[51] & 0x7F;

  m.ChannelCount = 0;
  for (int c = 0; c < kMaxChannels; ++c) {
    uint8_t setting = h[64 + c];
    Channels[c].Active = (setting & kChannelDisabled) == 0;
    Channels[c].ChannelType = ChannelTypeOf(setting);
    if (Channels[c].Active && ChannelPlayed(Channels[c].ChannelType)) m.ChannelCount = uint8_t(c + 1);
  }

  // Beyond the tables' sizes, or without a channel to unpack into.
  if (m.OrderCount > kMaxOrders || m.InstrumentCount > kMaxInstruments || m.PatternCount > kMaxPatterns ||
      m.ChannelCount == 0) {
    return kWrongFormat;
  }
  return kNoError;
}

}  // namespace player
