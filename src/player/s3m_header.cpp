// Checking and taking the header.
#include "player/internal/s3m_header.h"

#include <algorithm>
#include <cstring>

#include "player/internal/channel.h"
#include "player/internal/module.h"
#include "s3m/s3m_layout.h"

namespace player {
namespace {

namespace at = s3m::header;
constexpr uint16_t kAmigaLimitsFlag = 0x10;
constexpr uint8_t kChannelDisabled = 0x80;

}  // namespace

// The four words 0x1300 to 0x1303 pass as they are; any other passes only with a non-zero low
// byte, so 0x1310 is taken and 0x1200 refused.
bool TrackerVersionAccepted(uint16_t cwtv) {
  return (cwtv >= 0x1300 && cwtv <= 0x1303) || (cwtv & 0xFF) != 0;
}

// The top four bits take no part: 0x1320 gives 3.2.
double TrackerVersionNumber(uint16_t cwtv) {
  return ((cwtv & 15) * 0.01 + ((cwtv >> 4) & 15)) * 0.1 + ((cwtv >> 8) & 15);
}

// Bits 3 and 4 alone choose the type, so settings 0 to 7 give 1, and 0x88 gives 2 although its
// disable bit is set.
uint8_t ChannelTypeOf(uint8_t setting) { return uint8_t(((setting & 0x1F) >> 3) + 1); }

PlayerError TakeModuleHeader(std::span<const uint8_t, kHeaderBytes> h) {
  using s3m::Word;
  if (h[at::kFileType] != kS3mFileType) return kWrongFormat;
  if (std::memcmp(&h[at::kSignature], s3m::kSignature.data(), s3m::kSignature.size()) != 0) return kWrongFormat;
  uint16_t cwtv = Word(h, at::kTrackerVersion);
  if (!TrackerVersionAccepted(cwtv)) return kWrongFormat;

  // From here on the globals are written, so a refusal further down leaves them partly filled; the
  // three checks above leave them untouched.
  ModuleInfoRecord& m = ModuleInfo;
  // A title without a zero byte takes the whole field.
  auto titleEnd = std::find(h.begin() + at::kTitle, h.begin() + at::kTitle + at::kTitleBytes, uint8_t(0));
  m.Title.assign(h.begin() + at::kTitle, titleEnd);
  m.OrderCount = Word(h, at::kOrderCount);
  m.InstrumentCount = Word(h, at::kInstrumentCount);
  m.PatternCount = Word(h, at::kPatternCount);
  m.AmigaLimits = (Word(h, at::kFlags) & kAmigaLimitsFlag) != 0;
  m.TrackerWord = cwtv;
  m.TrackerVersion = TrackerVersionNumber(cwtv);
  uint16_t sampleFormat = Word(h, at::kSampleFormat);
  m.SignedSamples = sampleFormat == s3m::kSignedSamples;
  if (sampleFormat != s3m::kSignedSamples && sampleFormat != s3m::kUnsignedSamples) return kWrongFormat;
  m.GlobalVolume = h[at::kGlobalVolume];
  m.InitialSpeed = h[at::kInitialSpeed];
  m.InitialTempo = h[at::kInitialTempo];
  m.Amplification = h[at::kMasterVolume] & 0x7F;

  m.ChannelCount = 0;
  for (int c = 0; c < kMaxChannels; ++c) {
    uint8_t setting = h[at::kChannelSettings + c];
    Channels[c].Active = (setting & kChannelDisabled) == 0;
    Channels[c].ChannelType = ChannelTypeOf(setting);
    // The highest played channel's index plus one, not a tally: with only channels 0 and 5 played
    // the count is 6, and loops up to it must skip the gaps themselves.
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
