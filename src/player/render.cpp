// The two renderers. A chunk runs from the block position to the next tick
// boundary or the block's end; each channel of it is one pass of the inner
// loop (mix_loop.h), and the end of a sample is tested once per chunk, so a
// chunk that crosses it goes on reading the guard area behind it.
#include "player/internal/render.h"

#include <algorithm>

#include "blaster/sound_setup.h"
#include "ems/ems.h"
#include "pc/memory.h"
#include "player/internal/channel.h"
#include "player/internal/effects.h"
#include "player/internal/instrument.h"
#include "player/internal/mix_loop.h"
#include "player/internal/mix_tables.h"
#include "player/internal/module.h"
#include "player/internal/output_buffers.h"
#include "player/internal/placement.h"
#include "player/internal/ring_geometry.h"
#include "player/internal/sequencer.h"
#include "player/player.h"
#include "rt/runtime.h"

namespace player {
namespace {

constexpr uint32_t kEmsPage = 16384;

uint16_t BlockPosition = 0;   // accumulator words of the current block already mixed
uint16_t ChunkLength = 0;     // accumulator words of the chunk being mixed

void MapSamplePage(uint16_t first, uint32_t page) {
  if (!ems::EmsMapPage(SampleHandle, uint16_t(first + page), uint8_t(page))) rt::RunError(kEmsMapRunError);
}

// The stereo renderer maps the 16K page the position is in, and the next one
// when the position is near its end and the sample goes on past it.
void MapForStereo(const ChannelRecord& c) {
  const uint16_t first = SampleEmsPage(c.SampleSegment);
  const uint32_t x = c.Position >> 16;
  const uint32_t k = x / kEmsPage;
  MapSamplePage(first, k);
  if (x % kEmsPage >= 0x3800 && int32_t(c.SampleEnd) - int32_t(kEmsPage * k) > 0x4020) MapSamplePage(first, k + 1);
}

// The mono renderer maps every page up to the sample's end.
void MapForMono(const ChannelRecord& c) {
  const uint16_t first = SampleEmsPage(c.SampleSegment);
  for (uint32_t j = 0; j <= c.SampleEnd / kEmsPage; ++j) MapSamplePage(first, j);
}

// After the end of a sample: a looped one goes back by whole loops until it is
// inside again (the fraction kept), any other one stops. A loop that is empty
// or turned round (its start not below its end) cannot be gone round: the
// sample ends there as an unlooped one does.
void PassSampleEnd(ChannelRecord& c) {
  const uint32_t x = c.Position >> 16;
  if (x < c.SampleEnd) return;
  if (!c.Looped || c.LoopStart >= c.SampleEnd) {
    c.Active = false;
    return;
  }
  const uint32_t loop = uint32_t(c.SampleEnd - c.LoopStart);
  const uint32_t loops = (x - c.SampleEnd) / loop + 1;
  c.Position -= (loops * loop) << 16;
}

// Mixes the frames of a sample whose byte x lies at `sample` + x (x taken
// modulo 64K), in runs that each read from one contiguous piece of memory:
// in expanded memory the sample's 16K pages are the frame's windows, each
// showing its own page.
template <bool kStereo>
uint32_t MixFromMemory(pc::FarPtr sample, const uint8_t* volumeRow, uint32_t position, uint32_t step, uint8_t* words,
                       int frames) {
  const auto mix = [&](const uint8_t* bytes, uint32_t from, int count) {
    const MixVoice voice{bytes, volumeRow, from, step};
    return kStereo ? MixStereoFrames(voice, words, count) : MixMonoFrames(voice, words, count);
  };
  const uint32_t base = sample.Linear();
  if (pc::ContiguousBytes(base) >= 0x10000) return mix(pc::Ptr(sample), position, frames);
  while (frames > 0) {
    // The run ends where the piece of memory ends, or where the sample index
    // wraps to 0.
    const uint32_t first = position >> 16;
    const uint32_t bytes = std::min<uint32_t>(pc::ContiguousBytes(base + first), 0x10000 - first);
    const uint64_t left = (uint64_t(first + bytes) << 16) - position;
    const int run = step == 0 ? frames : int(std::min<uint64_t>(uint64_t(frames), (left + step - 1) / step));
    const uint32_t passed = mix(pc::Linear(base + first), position - (first << 16), run);
    position = passed + (first << 16);
    words += size_t(run) * 2 * (kStereo ? 2 : 1);
    frames -= run;
  }
  return position;
}

// The loudest of the sample bytes from `from` to `to` (16.16 positions, the
// bytes the chunk read and those it stepped over), after the volume.
uint8_t SamplePeak(pc::FarPtr sample, uint32_t from, uint32_t to, int volume, bool signedSamples) {
  int loudest = 0;
  for (uint32_t x = from >> 16; x <= (to >> 16) && x < 0x10000; ++x) {
    const uint8_t byte = *pc::Linear(sample.Linear() + x);   // through the frame's windows too
    const int value = signedSamples ? int(int8_t(byte)) : int(byte) - 128;
    loudest = std::max(loudest, value < 0 ? -value : value);
  }
  return uint8_t(loudest * volume / 64);
}

// The chunk's frames of one channel, from `firstWord` on.
template <bool kStereo>
void MixChannel(ChannelRecord& c, bool muted, uint8_t& peak, int firstWord, int frames) {
  if (c.SampleSegment == 0 || muted) {
    // An instrument whose data never loaded plays as silence, without reading
    // what lies at segment 0; so does a muted channel.
    c.Position += uint32_t(frames) * c.Step;
    return;
  }
  pc::FarPtr sample = pc::Far(c.SampleSegment, 0);
  if (SampleInEms(c.SampleSegment)) {
    if (kStereo) {
      MapForStereo(c);
    } else {
      MapForMono(c);
    }
    sample = pc::Far(ems::EmsPageFrame, 0);
  }
  // Volumes above 64 would read past the table.
  const int volume = std::min<int>(c.Volume, kVolumeRows - 1);
  const uint8_t* volumeRow = pc::Ptr(VolumeTable) + volume * kVolumeRowBytes;
  uint8_t* words = pc::Ptr(MixAccumulator) + 2 * firstWord;
  const uint32_t start = c.Position;
  c.Position = MixFromMemory<kStereo>(sample, volumeRow, start, c.Step, words, frames);
  if (MeterChannels && frames > 0) {
    const uint32_t last = start + uint32_t(frames - 1) * c.Step;
    peak = std::max(peak, SamplePeak(sample, start, last, volume, ModuleInfo.SignedSamples));
  }
}

// The sequencer marks the song's end as it reads the last row; that row
// still plays for its ticks, and the song is over at the next tick boundary.
bool EndsAtThisTick() {
  if (SongStopped && TickCountdown <= 1) SongOver = true;
  return SongOver;
}

template <bool kStereo>
void Render() {
  // The count is read once: the stores could otherwise alias it.
  uint8_t* accumulator = pc::Ptr(MixAccumulator);
  const int words = BlockBytes;
  for (int i = 0; i < words; ++i) {
    accumulator[2 * i] = uint8_t(kSilentSum & 0xFF);
    accumulator[2 * i + 1] = uint8_t(kSilentSum >> 8);
  }
  BlockPosition = 0;
  RenderedPeaks = {};
  TickStarted = false;
  if (FramesLeftInTick == 0 && !EndsAtThisTick()) TickStep();
  const int wordsPerFrame = kStereo ? 2 : 1;
  const int channels = std::min<int>(ModuleInfo.ChannelCount, kMaxChannels);
  for (;;) {
    if (SongOver) return;   // the rest of the block stays silent
    ChunkLength = uint16_t(std::min<int>(BlockBytes - BlockPosition, FramesLeftInTick * wordsPerFrame));
    if (ChunkLength == 0) return;
    const int frames = ChunkLength / wordsPerFrame;
    for (int n = 0; n < channels; ++n) {
      ChannelRecord& c = Channels[n];
      if (!ChannelPlayed(c.ChannelType)) continue;
      // Every chunk after a block's first begins right after a tick; the
      // first tick of a row has its work done by the row itself.
      if (TickStarted && TickCountdown != Speed) RunTickEffect(c);
      if (!c.Active) continue;
      if (kStereo) {
        MixChannel<true>(c, MutedChannels[n], RenderedPeaks[n], BlockPosition + (c.ChannelType == kRightChannel ? 1 : 0), frames);
        PassSampleEnd(c);
      } else {
        PassSampleEnd(c);
        if (c.Active) MixChannel<false>(c, MutedChannels[n], RenderedPeaks[n], BlockPosition, frames);
      }
    }
    BlockPosition = uint16_t(BlockPosition + ChunkLength);
    FramesLeftInTick = uint16_t(FramesLeftInTick - frames);
    if (BlockPosition >= BlockBytes) return;   // a boundary on the block's end waits for the next block
    if (EndsAtThisTick()) return;
    TickStep();
  }
}

}  // namespace

void RenderStereo() { Render<true>(); }
void RenderMono() { Render<false>(); }

void RenderBlock() {
  if (blaster::SoundSetup.StereoOutput) {
    RenderStereo();
  } else {
    RenderMono();
  }
}

}  // namespace player
